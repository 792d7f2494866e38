/*
 * Writes pupil data for six outside recipients to text files, each from its own stored procedure.
 * One table describes how the exports differ, and a common dialog, TFEksportBase, shapes itself
 * after its entry. On export the dialog collects its fields in Input(), AuthorityExportCall checks
 * them and turns them into named parameters, and WriteLines runs the statement and saves the rows.
 * The personal numbers delivered are logged once the file is in place. The date field and the
 * Totaludtræk box influence each other, with settingDate keeping the dialog's own changes apart
 * from the user's.
 */
#include "exports/authority_exports.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "exports/codepage.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

const char *const UgyldigtAldersinterval = "Ugyldigt aldersinterval.";

// An entry's placeholders must match the names that AuthorityExportCall binds: KOMKOD and
// LASTUPDATE for all, AWORKDATE for UV-Data, and AgeFromParam and AgeToParam where HasAges is set.
// DSI TK2 spells the last two without an underscore, which is why the names are stored per entry.
// Fields left out keep the defaults of the struct, and the order of entries is the order
// AuthorityKinds() returns.
QList<TAuthorityExportMember> makeMembers()
{
    using K = TAuthorityKind;
    // The two TM statements carry 6 and 18 as literals, so they have no age placeholders, and they
    // return their text in ORESULT, hence their TextColumn.
    return {
        {.Kind = K::UVData,
         .ClassName = "TFEksport_UVData",
         .Caption = "Eksport af elevoplysninger til UV-Data",
         .MenuItem = "UV-Data",
         .Sql = "SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM SP_EKSTRAKT_UVDATA_NEW(:KOMKOD, "
                ":AWORKDATE, :LASTUPDATE)",
         .LogTitle = "UVData Eksport",
         .DateEnabled = false,
         .Confirms = true,
         .ClosesOnError = true},
        {.Kind = K::DSISund,
         .ClassName = "TFEksport_DSI_Sund",
         .Caption = "Eksport af elevoplysninger til DSI Sund",
         .MenuItem = "DSI Sund",
         .Sql = "SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM SP_EKSTRAKT_DSI_SUND (:KOMKOD, "
                ":ALDER_FRA, :ALDER_TIL, :LASTUPDATE)",
         .LogTitle = "DSI Sund Eksport",
         .TotalOverridesDate = false,
         .HasAges = true,
         .AgeFromParam = "ALDER_FRA",
         .AgeToParam = "ALDER_TIL",
         .FromDefault = 0,
         .FromMin = 0,
         .FromMax = 25,
         .ToDefault = 18,
         .ToMin = 0,
         .ToMax = 25,
         .ValidatesAges = true,
         .ResetsAgesOnTotal = true,
         .Confirms = true,
         .ClosesOnError = true},
        {.Kind = K::DSITand,
         .ClassName = "TFEksport_DSI_Tand",
         .Caption = "Eksport af elevoplysninger til DSI Tand",
         .MenuItem = "DSI Tand",
         .Sql = "SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM SP_EKSTRAKT_DSI_TAND_NEW (:KOMKOD, "
                ":ALDER_FRA, :ALDER_TIL, :LASTUPDATE)",
         .LogTitle = "DSI Tand Eksport",
         .TotalOverridesDate = false,
         .HasAges = true,
         .AgeFromParam = "ALDER_FRA",
         .AgeToParam = "ALDER_TIL",
         .FromDefault = 0,
         .FromMin = 0,
         .FromMax = 25,
         .ToDefault = 18,
         .ToMin = 0,
         .ToMax = 25,
         .ValidatesAges = true,
         .ResetsAgesOnTotal = true,
         .Confirms = true,
         .ClosesOnError = true},
        {.Kind = K::DSITK2,
         .ClassName = "TFEksport_DSI_TK2",
         .Caption = "Eksport af elevoplysninger til DSI TK2",
         .MenuItem = "DSI TK2",
         .Sql = "SELECT OUTLINE, CPRNUMRE_TIL_LOGNING FROM SP_EKSTRAKT_DSI_TK2(:KOMKOD, :ALDERFRA, "
                ":ALDERTIL, :LASTUPDATE)",
         .LogTitle = "DSI TK2 Eksport",
         .HasAges = true,
         .AgeFromParam = "ALDERFRA",
         .AgeToParam = "ALDERTIL",
         .FromDefault = 6,
         .FromMin = 0,
         .FromMax = 18,
         .ToDefault = 18,
         .ToMin = 1,
         .ToMax = 25},
        {.Kind = K::TMSund,
         .ClassName = "TFEksport_TM_Sund",
         .Caption = "Eksport af elevoplysninger til TM Sund",
         .MenuItem = "TM Sund",
         .Sql = "SELECT ORESULT, CPRNUMRE_TIL_LOGNING FROM SP_EKSTRAKT_TM_SUND(:KOMKOD, "
                ":LASTUPDATE, 6, 18)",
         .TextColumn = "ORESULT",
         .LogTitle = "TM Sund Eksport"},
        {.Kind = K::TMTand,
         .ClassName = "TFEksport_TM_Tand",
         .Caption = "Eksport af elevoplysninger til TM Tand",
         .MenuItem = "TM Tandpleje",
         .Sql = "SELECT ORESULT, CPRNUMRE_TIL_LOGNING  FROM SP_EKSTRAKT_TM_TAND(:KOMKOD, "
                ":LASTUPDATE, 6, 18)",
         .TextColumn = "ORESULT",
         .LogTitle = "TM Tand Eksport"},
    };
}

const QList<TAuthorityExportMember> &members()
{
    // Built on first use and kept until the program ends, so references to its entries stay valid.
    static const QList<TAuthorityExportMember> list = makeMembers();
    return list;
}

// The hourglass while the delivery is written, given back however it ends.
class BusyCursor
{
public:
    // Qt keeps override cursors on a stack, so each push here needs exactly one pop in the
    // destructor.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time, hence no copying.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// The file could not be written; the dialog stays open for another name.
class FileWriteError : public std::runtime_error
{
public:
    // The message is stored as UTF-8 bytes, because std::runtime_error holds no QString;
    // Eksporter() reads it back with fromUtf8.
    FileWriteError(const QString &FileName, const QString &Reason)
        : std::runtime_error(QStringLiteral("Filen %1 kan ikke skrives: %2")
                                 .arg(QDir::toNativeSeparators(FileName), Reason)
                                 .toStdString())
    {}
};

} // namespace

// Returns a reference into the shared table. A kind without an entry throws, so adding one to the
// enum calls for an entry as well.
const TAuthorityExportMember &AuthorityExportMember(TAuthorityKind Kind)
{
    for (const TAuthorityExportMember &m : members())
        if (m.Kind == Kind)
            return m;
    throw std::invalid_argument("unknown authority export");
}

// Derived from the table, so the list of kinds can't drift away from it.
const QList<TAuthorityKind> &AuthorityKinds()
{
    static const QList<TAuthorityKind> kinds = [] {
        QList<TAuthorityKind> list;
        for (const TAuthorityExportMember &m : members())
            list.append(m.Kind);
        return list;
    }();
    return kinds;
}

// Stands for no lower limit: as the last update date it is meant to lie before any change. It is
// both shown in the date field and sent as the parameter.
QDate AuthorityEverythingDate()
{
    return QDate(1900, 1, 1);
}

// A missing date means everything, ticked or not. Where TotalOverridesDate is false, as for DSI
// Sund and DSI Tand, the date decides alone: ticking the box has already put 1900-01-01 in the
// field, and a date of 1 March 2024 is sent as it stands.
QDate AuthorityLastUpdate(const TAuthorityExportMember &Member, const TAuthorityExportInput &Input)
{
    if (!Input.Date.isValid())
        return AuthorityEverythingDate();
    if (Member.TotalOverridesDate && Input.Totaludtraek)
        return AuthorityEverythingDate();
    return Input.Date;
}

// Fills either Error or Params, so a caller must look at Error first. It touches neither widgets
// nor the database.
TAuthorityExportCall AuthorityExportCall(const TAuthorityExportMember &Member,
                                         const TAuthorityExportInput &Input)
{
    TAuthorityExportCall call;
    if (Member.HasAges) {
        const bool inRange = Input.AlderFra >= Member.FromMin && Input.AlderFra <= Member.FromMax &&
                             Input.AlderTil >= Member.ToMin && Input.AlderTil <= Member.ToMax;
        // The limits are tested for each age by itself: DSI TK2 turns down a lower age of 19, as
        // its FromMax is 18. The order of the two counts only where ValidatesAges is set: for DSI
        // Sund 10 to 5 lies within 0 to 25 and is still refused.
        if (!inRange || (Member.ValidatesAges && Input.AlderFra > Input.AlderTil)) {
            call.Error = QString::fromUtf8(UgyldigtAldersinterval);
            return call;
        }
    }
    // The parameters are bound by name, and each must occur in the entry's statement; that is why
    // the work date is added for UV-Data alone.
    call.Params.append({QStringLiteral("KOMKOD"), Input.Komkod});
    if (Member.Kind == TAuthorityKind::UVData)
        call.Params.append({QStringLiteral("AWORKDATE"), Input.WorkDate});
    if (Member.HasAges) {
        call.Params.append({Member.AgeFromParam, Input.AlderFra});
        call.Params.append({Member.AgeToParam, Input.AlderTil});
    }
    call.Params.append({QStringLiteral("LASTUPDATE"), AuthorityLastUpdate(Member, Input)});
    return call;
}

// Builds the dialog from the table entry of Kind, and connects the signals last so that the setup
// itself sets off no handler.
TFEksportBase::TFEksportBase(QWidget *Owner, TAuthorityKind Kind)
    : TBaseForm(Owner)
    , lblFil(new QLabel(QStringLiteral("Vælg placering af fil:"), this))
    , cxButtonEdit1(new QLineEdit(this))
    , lblDato(new QLabel(QStringLiteral("Vælg sidste opdateringsdato:"), this))
    , cxDateEdit1(new shell::DateEdit(this))
    , cbxTotaludtraek(new QCheckBox(QStringLiteral("Totaludtræk"), this))
    , btnEksporter(new QPushButton(QStringLiteral("Eksportér"), this))
    , btnAnnuller(new QPushButton(QStringLiteral("Annullér"), this))
    , member(AuthorityExportMember(Kind))
{
    // Drops the leading T, so "TFEksport_UVData" becomes the object name "FEksport_UVData".
    setObjectName(member.ClassName.mid(1));
    setWindowTitle(member.Caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Centred on the desktop every time, as a dialog.
    RememberLayout = false;

    cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
    cxButtonEdit1->setMinimumWidth(320);
    QAction *ellipsis = cxButtonEdit1->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                                 QLineEdit::TrailingPosition);
    ellipsis->setText(QStringLiteral("..."));
    ellipsis->setObjectName(QStringLiteral("actVaelgFil"));
    connect(ellipsis, &QAction::triggered, this, [this] { cxButtonEdit1PropertiesButtonClick(); });

    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cbxTotaludtraek->setObjectName(QStringLiteral("cbxTotaludtraek"));
    btnEksporter->setObjectName(QStringLiteral("btnEksporter"));
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    btnEksporter->setDefault(true);
    // Push buttons in a dialog are auto-default, so Enter would press Annullér while it has the
    // focus. Without that, Enter goes to Eksportér.
    btnAnnuller->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblFil);
    layout->addWidget(cxButtonEdit1);
    layout->addWidget(lblDato);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(cxDateEdit1);
    dateRow->addWidget(cbxTotaludtraek);
    dateRow->addStretch(1);
    layout->addLayout(dateRow);
    // The age fields exist only for entries with HasAges, so other methods must test that, or a
    // flag that implies it, before using them.
    if (member.HasAges) {
        lblAlder = new QLabel(QStringLiteral("Angiv aldersinterval:"), this);
        sedtAlderFra = new QSpinBox(this);
        sedtAlderTil = new QSpinBox(this);
        sedtAlderFra->setObjectName(QStringLiteral("sedtAlderFra"));
        sedtAlderTil->setObjectName(QStringLiteral("sedtAlderTil"));
        // The same limits that AuthorityExportCall checks again, so the range error is a second
        // barrier behind the spin boxes.
        sedtAlderFra->setRange(member.FromMin, member.FromMax);
        sedtAlderTil->setRange(member.ToMin, member.ToMax);
        sedtAlderFra->setValue(member.FromDefault);
        sedtAlderTil->setValue(member.ToDefault);
        layout->addWidget(lblAlder);
        auto *ageRow = new QHBoxLayout;
        ageRow->addWidget(sedtAlderFra);
        ageRow->addWidget(new QLabel(QStringLiteral("til"), this));
        ageRow->addWidget(sedtAlderTil);
        ageRow->addStretch(1);
        layout->addLayout(ageRow);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnEksporter);
    buttons->addWidget(btnAnnuller);
    layout->addLayout(buttons);

    // For such an entry the extract is a total one and the user can't change it; the disabled box
    // also tells cxDateEdit1PropertiesValidate to leave the tick alone.
    if (!member.DateEnabled) {
        cbxTotaludtraek->setChecked(true);
        cxDateEdit1->setEnabled(false);
        lblDato->setEnabled(false);
        cbxTotaludtraek->setEnabled(false);
    }

    // clicked comes from the user and not from setChecked, so the untick made by a date change
    // doesn't lead back here.
    connect(cbxTotaludtraek, &QCheckBox::clicked, this, [this] { cbxTotaludtraekClick(); });
    // Setting the date from code sends dateChanged as well; settingDate filters those changes out.
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, [this] {
        if (!settingDate)
            cxDateEdit1PropertiesValidate();
    });
    connect(btnEksporter, &QPushButton::clicked, this, [this] { btnEksporterClick(); });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::finished, this, [this] { FormClose(); });
}

// A user without a school gives the municipality code "0". The ages keep the struct's defaults
// when the entry has no age fields.
TAuthorityExportInput TFEksportBase::Input() const
{
    TAuthorityExportInput input;
    const TBruger &bruger = Bruger();
    input.Komkod = QString::number(bruger.Skole ? bruger.Skole->KommuneId : 0);
    input.WorkDate = bruger.Arbejdsdato;
    input.Date = cxDateEdit1->value();
    input.Totaludtraek = cbxTotaludtraek->isChecked();
    if (member.HasAges) {
        input.AlderFra = sedtAlderFra->value();
        input.AlderTil = sedtAlderTil->value();
    }
    return input;
}

// Without the flag, ticking Totaludtræk would set the date, the date change would untick the box,
// and the tick could not stay.
void TFEksportBase::setDateQuietly(const QDate &Date)
{
    settingDate = true;
    cxDateEdit1->setValue(Date);
    settingDate = false;
}

// The dialog opens with the name already in the field, and a cancelled choice leaves that name as
// it was.
void TFEksportBase::cxButtonEdit1PropertiesButtonClick()
{
    shell::SaveDialogRequest request;
    request.filter =
        QStringLiteral("Kommasepereret (*.csv)|*.csv|Tekst (*.txt)|*.txt|Alle filtyper|*.*");
    request.defaultExt = QStringLiteral("csv");
    request.fileName = cxButtonEdit1->text();
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (choice)
        cxButtonEdit1->setText(choice->fileName);
}

// Unticking changes nothing else: the date stays at 1900-01-01 until the user picks another.
void TFEksportBase::cbxTotaludtraekClick()
{
    if (!cbxTotaludtraek->isChecked())
        return;
    setDateQuietly(AuthorityEverythingDate());
    // A total extract starts from the entry's full default interval, 0 to 18 for DSI Sund and DSI
    // Tand. Entries with this flag must also have HasAges, since the spin boxes are used without a
    // further test.
    if (member.ResetsAgesOnTotal) {
        sedtAlderFra->setValue(member.FromDefault);
        sedtAlderTil->setValue(member.ToDefault);
    }
}

// Picking a date means the user wants changes since then, so the total tick goes. An invalid date
// keeps it, in line with AuthorityLastUpdate, which reads such a date as everything.
void TFEksportBase::cxDateEdit1PropertiesValidate()
{
    // Where the tick is fixed (UV-Data) nothing the date edit shows can change it.
    if (cbxTotaludtraek->isEnabled() && cxDateEdit1->value().isValid())
        cbxTotaludtraek->setChecked(false);
}

// On false the dialog either stays open for a correction or has already been closed by reject() in
// Eksporter().
void TFEksportBase::btnEksporterClick()
{
    if (Eksporter())
        accept();
}

void TFEksportBase::FormClose()
{
    // Nothing is held between exports: the query and the file live only while one is written.
}

// Returns true once the file is written and logged. The input is checked before the file or the
// database is touched, and each failed check leaves the dialog open.
bool TFEksportBase::Eksporter()
{
    const TAuthorityExportCall call = AuthorityExportCall(member, Input());
    if (!call.Error.isEmpty()) {
        Dialogs().warning(call.Error, windowTitle());
        return false;
    }
    const QString fileName = cxButtonEdit1->text().trimmed();
    if (fileName.isEmpty()) {
        Dialogs().warning(QStringLiteral("Vælg placering af filen, før der eksporteres."),
                          windowTitle());
        return false;
    }
    if (QFileInfo(fileName).isDir()) {
        Dialogs().warning(QStringLiteral("%1 er en mappe. Angiv et filnavn.")
                              .arg(QDir::toNativeSeparators(fileName)),
                          windowTitle());
        return false;
    }
    // FileWriteError must be caught before std::exception, its base class, or a bad file name
    // would close the dialogs that have ClosesOnError instead of letting the user try another.
    try {
        WriteLines(call, fileName);
    } catch (const FileWriteError &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
        return false;
    } catch (const EDBException &e) {
        Dialogs().error(e.Message);
        if (member.ClosesOnError)
            reject();
        return false;
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
        if (member.ClosesOnError)
            reject();
        return false;
    }
    if (member.Confirms)
        Dialogs().information(QStringLiteral("Data er blevet eksporteret."), windowTitle());
    return true;
}

// Throws on failure and returns nothing. An error before commit() leaves no half-written delivery
// behind.
void TFEksportBase::WriteLines(const TAuthorityExportCall &Call, const QString &FileName)
{
    // QSaveFile writes to a temporary file and puts it in place on commit(). If an exception
    // leaves this method first, the temporary file is discarded and an existing file of that name
    // is untouched.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw FileWriteError(FileName, file.errorString());
    QStringList cprs;
    {
        // The inner block ends the hourglass and the query before the file is committed, and on an
        // exception before Eksporter() shows its message.
        BusyCursor busy;
        TDM &dm = DM();
        db::Query query(dm.GetConnectedDatabase(), dm.pFIBTransactionRead, member.Sql);
        for (const auto &param : Call.Params)
            query.setParam(param.first, param.second);
        query.execQuery();
        for (; !query.eof(); query.next()) {
            // Each row becomes one Windows-1252 line ending in CR LF. The file is opened without
            // the Text flag, so Qt doesn't translate the line ending again.
            const QByteArray line =
                EncodeWindows1252(query.fieldByName(member.TextColumn).asString().trimmed()) +
                "\r\n";
            // Compares bytes, as line is already encoded; a short write, for instance on a full
            // disk, stops the export.
            if (file.write(line) != line.size())
                throw FileWriteError(FileName, file.errorString());
            cprs.append(query.fieldByName(QStringLiteral("CPRNUMRE_TIL_LOGNING")).asString());
        }
        query.close();
    }
    // Buffered data may fail to reach the disk as late as here, so the result has to be checked
    // like that of each write.
    if (!file.commit())
        throw FileWriteError(FileName, file.errorString());
    // Logged after the commit, so a delivery that failed is not recorded as made. Should the
    // logging itself throw, the file is already in place although Eksporter() reports an error.
    LogExportParagraf19(member.LogTitle, cprs.join(QStringLiteral(", ")));
}

// The use is counted before the dialog opens, so a cancelled export counts too. The dialog has no
// parent and is owned by the unique_ptr.
void ShowAuthorityExport(TAuthorityKind Kind)
{
    shell::showErrorsOf([Kind] {
        const TAuthorityExportMember &member = AuthorityExportMember(Kind);
        WriteStatsLog(member.MenuItem, Bruger().GetAktuelSkoleKode());
        std::unique_ptr<TFEksportBase> dialog;
        // A kind unknown to the table has already thrown above. A new kind needs a case here as
        // well as an entry, or the pointer would still be null when the dialog is run.
        switch (Kind) {
        case TAuthorityKind::UVData:
            dialog = std::make_unique<TFEksport_UVData>(nullptr);
            break;
        case TAuthorityKind::DSISund:
            dialog = std::make_unique<TFEksport_DSI_Sund>(nullptr);
            break;
        case TAuthorityKind::DSITand:
            dialog = std::make_unique<TFEksport_DSI_Tand>(nullptr);
            break;
        case TAuthorityKind::DSITK2:
            dialog = std::make_unique<TFEksport_DSI_TK2>(nullptr);
            break;
        case TAuthorityKind::TMSund:
            dialog = std::make_unique<TFEksport_TM_Sund>(nullptr);
            break;
        case TAuthorityKind::TMTand:
            dialog = std::make_unique<TFEksport_TM_Tand>(nullptr);
            break;
        }
        shell::runModal(*dialog);
    });
}
