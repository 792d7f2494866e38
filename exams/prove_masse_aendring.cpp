/*
 * Builds a two-tab dialog that works on a fixed list of exam ids. The first tab turns its ticked
 * boxes into a single UPDATE over those exams, run when "&Ok" is pressed. The second collects one
 * censor or teacher, filled in from the school, staff and postcode tables by combo box and text
 * signals, and inserts that person on the exams as soon as "Tilføj" is confirmed. The SQL text of
 * the update, the input check and the row values come from the rules functions, while this code
 * moves values between widgets, rules and database. The flag rydder keeps the school and teacher
 * lookups quiet while the person fields are being cleared.
 */
#include "exams/prove_masse_aendring.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "shell/date_edit.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"
#include "util/phone_format.h"

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTime>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The object name is set from the given literal, and a MaxLength of 0 leaves Qt's own length limit
// in place, as the town field uses.
QLineEdit *masseTekst(QWidget *Parent, const char *Name, int MaxLength = 50)
{
    auto *e = new QLineEdit(Parent);
    e->setObjectName(QLatin1String(Name));
    if (MaxLength > 0)
        e->setMaxLength(MaxLength);
    return e;
}

// The validator lets half-typed times through, so "9" or "9:" can stand in the field;
// masseTidVaerdi turns those into null. An hour such as 24 is refused while typing. The field owns
// its validator.
QLineEdit *masseTid(QWidget *Parent, const char *Name)
{
    auto *e = masseTekst(Parent, Name, 5);
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^$|^([01]?\\d|2[0-3])(:[0-5]?\\d?)?$")), e));
    e->setPlaceholderText(QStringLiteral("tt:mm"));
    return e;
}

// A time field's value: the time typed, null when the field is empty or holds no whole time.
QVariant masseTidVaerdi(const QLineEdit *Felt)
{
    const QString tekst = Felt->text().trimmed();
    // The first format reads "9:30"; the second also takes a single minute digit, so "9:5" becomes
    // 09:05. Text without a minute, such as "9", fits neither and ends as a null time.
    QTime t = QTime::fromString(tekst, QStringLiteral("H:mm"));
    if (!t.isValid())
        t = QTime::fromString(tekst, QStringLiteral("H:m"));
    if (tekst.isEmpty() || !t.isValid())
        return QVariant(QMetaType(QMetaType::QTime));
    return t;
}

// An empty date becomes a null that still carries the type QDate, so a ticked row with no date
// writes NULL to its column.
QVariant masseDatoVaerdi(const shell::DateEdit *Felt)
{
    return Felt->isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(Felt->value());
}

QCheckBox *masseValg(QWidget *Parent, const char *Name, const QString &Tekst)
{
    auto *c = new QCheckBox(Tekst, Parent);
    c->setObjectName(QLatin1String(Name));
    return c;
}

} // namespace

// Builds both tabs completely, fills the pick lists from the database and connects the signals
// last, so that filling the lists starts no lookups. ProveIds is copied and stays unchanged for
// the life of the dialog.
TfrmProveMasseAendring::TfrmProveMasseAendring(QWidget *Owner, const QList<int> &ProveIds,
                                               const QStringList &Terminer)
    : TBaseForm(Owner)
    , proveIds(ProveIds)
{
    setObjectName(QStringLiteral("frmProveMasseAendring"));
    setWindowTitle(QStringLiteral("Masseprøve ændring/masse tilføj..."));
    RememberLayout = false;

    auto *layout = new QVBoxLayout(this);
    pcMasse = new QTabWidget(this);
    pcMasse->setObjectName(QStringLiteral("pcMasse"));
    layout->addWidget(pcMasse, 1);

    auto *tsProve = new QWidget(pcMasse);
    tsProve->setObjectName(QStringLiteral("tsProve"));
    {
        auto *g = new QGridLayout(tsProve);
        cbBetegnelse = masseValg(tsProve, "cbBetegnelse", QStringLiteral("Klasse/Hold"));
        edBetegnelse = masseTekst(tsProve, "edBetegnelse");
        g->addWidget(cbBetegnelse, 0, 0);
        g->addWidget(edBetegnelse, 0, 1, 1, 5);

        // Builds one date row: tick box, date, start and end time. The pointer parameters are
        // references to the members, so the lambda assigns the member fields themselves, and both
        // rows get the same layout in grid rows 1 and 2.
        auto datoRaekke = [&](int Raekke, QCheckBox *&Valg, const char *ValgNavn,
                              const QString &Tekst, shell::DateEdit *&Dato, const char *DatoNavn,
                              QLineEdit *&Start, const char *StartNavn, QLineEdit *&Slut,
                              const char *SlutNavn) {
            Valg = masseValg(tsProve, ValgNavn, Tekst);
            Dato = new shell::DateEdit(tsProve);
            Dato->setObjectName(QLatin1String(DatoNavn));
            Dato->setValue(QDate());
            Start = masseTid(tsProve, StartNavn);
            Slut = masseTid(tsProve, SlutNavn);
            g->addWidget(Valg, Raekke, 0);
            g->addWidget(Dato, Raekke, 1);
            g->addWidget(new QLabel(QStringLiteral("Start kl."), tsProve), Raekke, 2);
            g->addWidget(Start, Raekke, 3);
            g->addWidget(new QLabel(QStringLiteral("Slut kl."), tsProve), Raekke, 4);
            g->addWidget(Slut, Raekke, 5);
        };
        datoRaekke(1, cbDato1, "cbDato1", QStringLiteral("Dato 1"), deDato1, "deDato1", edStartKl1,
                   "edStartKl1", edSlutKl1, "edSlutKl1");
        datoRaekke(2, cbDato2, "cbDato2", QStringLiteral("Dato 2"), deDato2, "deDato2", edStartKl2,
                   "edStartKl2", edSlutKl2, "edSlutKl2");

        cbProvetermin = masseValg(tsProve, "cbProvetermin", QStringLiteral("Prøvetermin"));
        cbProvetermin_Tekst = new QComboBox(tsProve);
        cbProvetermin_Tekst->setObjectName(QStringLiteral("cbProvetermin_Tekst"));
        // The combo box must be editable before lineEdit() is used below, since it returns null
        // for a box that is not. A term outside the pick list can therefore be typed as well, up
        // to 50 characters.
        cbProvetermin_Tekst->setEditable(true);
        cbProvetermin_Tekst->addItems(Terminer);
        // Adding items to an empty combo box selects the first one; going back to -1 means no term
        // is proposed.
        cbProvetermin_Tekst->setCurrentIndex(-1);
        cbProvetermin_Tekst->lineEdit()->setMaxLength(50);
        g->addWidget(cbProvetermin, 3, 0);
        g->addWidget(cbProvetermin_Tekst, 3, 1, 1, 5);

        cbProvelokaler = masseValg(tsProve, "cbProvelokaler", QStringLiteral("Prøvelokale"));
        edProvelokaler = masseTekst(tsProve, "edProvelokaler");
        g->addWidget(cbProvelokaler, 4, 0);
        g->addWidget(edProvelokaler, 4, 1, 1, 5);
        cbForberedelseslokaler =
            masseValg(tsProve, "cbForberedelseslokaler", QStringLiteral("Forberedelseslokale"));
        edForberedelseslokaler = masseTekst(tsProve, "edForberedelseslokaler");
        g->addWidget(cbForberedelseslokaler, 5, 0);
        g->addWidget(edForberedelseslokaler, 5, 1, 1, 5);
        g->setRowStretch(6, 1);

        // Pairs each tick box with the fields it governs. A date box governs three fields,
        // matching the three columns its tick writes.
        const std::pair<QCheckBox *, QList<QWidget *>> editorer[] = {
            {cbBetegnelse, {edBetegnelse}},
            {cbDato1, {deDato1, edStartKl1, edSlutKl1}},
            {cbDato2, {deDato2, edStartKl2, edSlutKl2}},
            {cbProvetermin, {cbProvetermin_Tekst}},
            {cbProvelokaler, {edProvelokaler}},
            {cbForberedelseslokaler, {edForberedelseslokaler}},
        };
        for (const auto &[valg, felter] : editorer) {
            for (QWidget *w : felter)
                w->setEnabled(false);
            // The list is copied and captured by value because the array is local to this block,
            // while the connection lives on after the constructor has returned.
            const QList<QWidget *> f = felter;
            connect(valg, &QCheckBox::toggled, this, [f](bool On) {
                for (QWidget *w : f)
                    w->setEnabled(On);
            });
        }
    }
    pcMasse->addTab(tsProve, QStringLiteral("Prøve"));

    auto *tsCensor = new QWidget(pcMasse);
    tsCensor->setObjectName(QStringLiteral("tsCensorLaerer"));
    {
        auto *f = new QFormLayout(tsCensor);
        cbType = new QComboBox(tsCensor);
        cbType->setObjectName(QStringLiteral("cbType"));
        {
            db::Query q(
                &DM().pFIBDatabase, &DM().pFIBTransactionRead,
                QStringLiteral("SELECT PT.ID, PT.BETEGNELSE FROM TPROVE_TILFORORDNET_TYPE PT"));
            for (q.execQuery(); !q.eof(); q.next())
                cbType->addItem(q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                                q.fieldByName(QStringLiteral("ID")).variant());
        }
        // Without this the first type would stand as chosen. At -1 personInput reports no type,
        // and TilfoejKontrol then stops "Tilføj" until the user picks one.
        cbType->setCurrentIndex(-1);
        f->addRow(QStringLiteral("Type"), cbType);

        // "Lærer" takes the place of "Skole"; one of them shows once a type is chosen.
        auto *sted = new QWidget(tsCensor);
        auto *stedLayout = new QHBoxLayout(sted);
        stedLayout->setContentsMargins(0, 0, 0, 0);
        lblSkole = new QLabel(QStringLiteral("Skole"), sted);
        lblSkole->setObjectName(QStringLiteral("lblSkole"));
        cbSkole = new QComboBox(sted);
        cbSkole->setObjectName(QStringLiteral("cbSkole"));
        lblLaerer = new QLabel(QStringLiteral("Lærer"), sted);
        lblLaerer->setObjectName(QStringLiteral("lblLaerer"));
        cbLaerer = new QComboBox(sted);
        cbLaerer->setObjectName(QStringLiteral("cbLaerer"));
        for (QWidget *w : {static_cast<QWidget *>(lblSkole), static_cast<QWidget *>(cbSkole),
                           static_cast<QWidget *>(lblLaerer), static_cast<QWidget *>(cbLaerer)}) {
            // The two combo boxes take the spare width and the labels keep their own. All four
            // start hidden, and that hidden state later tells personInput which kind of person is
            // being entered.
            stedLayout->addWidget(w, w == cbSkole || w == cbLaerer ? 1 : 0);
            w->setVisible(false);
        }
        f->addRow(sted);

        // The school list is a data set held by the data module, so it is opened here if it is not
        // active yet, and otherwise read as it stands.
        db::DataSet &skoler = DM().dsluSkole;
        if (!skoler.active())
            skoler.open();
        // The rows are copied out so they can be sorted by school code without touching the data
        // set. An entry reads name first, then code, for example "Byskolen (101)", and carries the
        // school's ID as its data.
        QList<std::tuple<int, QString, QVariant>> skoleListe;
        for (int r = 0; r < skoler.recordCount(); ++r)
            skoleListe.append(
                {skoler.value(r, skoler.fieldIndex(QStringLiteral("SKOLEKODE"))).toInt(),
                 skoler.value(r, skoler.fieldIndex(QStringLiteral("SKOLENAVN"))).toString(),
                 skoler.value(r, skoler.fieldIndex(QStringLiteral("ID")))});
        std::sort(skoleListe.begin(), skoleListe.end(),
                  [](const auto &a, const auto &b) { return std::get<0>(a) < std::get<0>(b); });
        for (const auto &[kode, navn, id] : skoleListe)
            cbSkole->addItem(QStringLiteral("%1 (%2)").arg(navn).arg(kode), id);
        cbSkole->setCurrentIndex(-1);

        db::DataSet &laerere = DM().dsluLaerer;
        // The teacher list depends on the current school, so it is closed, given that school's id
        // and opened again; rows loaded earlier for another school are not reused.
        laerere.close();
        laerere.setParam(QStringLiteral("SKOLEID"), Bruger().GetAktuelSkoleId());
        laerere.open();
        for (int r = 0; r < laerere.recordCount(); ++r)
            cbLaerer->addItem(
                laerere.value(r, laerere.fieldIndex(QStringLiteral("LAERER"))).toString(),
                laerere.value(r, laerere.fieldIndex(QStringLiteral("ID"))));
        cbLaerer->setCurrentIndex(-1);

        edFornavn = masseTekst(tsCensor, "edFornavn");
        edEfternavn = masseTekst(tsCensor, "edEfternavn");
        edAdresse = masseTekst(tsCensor, "edAdresse");
        edPostnr = masseTekst(tsCensor, "edPostnr", 10);
        edBy = masseTekst(tsCensor, "edBy", 0);
        // The town cannot be typed: it follows from the postcode or the chosen school. It is not
        // part of personInput either, so it is shown but not stored.
        edBy->setReadOnly(true);
        edTelefon = masseTekst(tsCensor, "edTelefon");
        edMobil = masseTekst(tsCensor, "edMobil");
        edEmail = masseTekst(tsCensor, "edEmail", 250);
        f->addRow(QStringLiteral("Fornavn(e)"), edFornavn);
        f->addRow(QStringLiteral("Efternavn"), edEfternavn);
        f->addRow(QStringLiteral("Adresse"), edAdresse);
        auto *postBy = new QHBoxLayout;
        postBy->addWidget(edPostnr);
        postBy->addWidget(edBy, 1);
        f->addRow(QStringLiteral("Postnr./by:"), postBy);
        f->addRow(QStringLiteral("Telefonnr"), edTelefon);
        f->addRow(QStringLiteral("Mobil"), edMobil);
        f->addRow(QStringLiteral("Email"), edEmail);
        btnTilfoej = new QPushButton(QStringLiteral("Tilføj"), tsCensor);
        btnTilfoej->setObjectName(QStringLiteral("btnTilfoej"));
        f->addRow(QString(), btnTilfoej);

        // activated fires on a choice by the user and not on setCurrentIndex, so resetting the
        // type in btnTilfoejClick does not come back here. Choosing the same type again does, and
        // clears the person fields.
        connect(cbType, &QComboBox::activated, this, [this] { typeValgt(); });
        // currentIndexChanged also fires when code changes the index, which rydPerson does; rydder
        // holds the lookup back during that.
        connect(cbSkole, &QComboBox::currentIndexChanged, this, [this] {
            if (!rydder)
                shell::showErrorsOf([this] { skoleValgt(); });
        });
        connect(cbLaerer, &QComboBox::currentIndexChanged, this, [this] {
            if (!rydder)
                shell::showErrorsOf([this] { laererValgt(); });
        });
        // textChanged covers typing as well as setText, so a postcode filled in by skoleValgt or
        // laererValgt also brings up its town.
        connect(edPostnr, &QLineEdit::textChanged, this,
                [this] { shell::showErrorsOf([this] { postnrAendret(); }); });
        // The number is formatted when editing ends rather than at each key, which would disturb
        // the typing. setText does not emit editingFinished, so the handler does not call itself.
        for (QLineEdit *nummer : {edTelefon, edMobil})
            connect(nummer, &QLineEdit::editingFinished, this, [nummer] {
                nummer->setText(TFormatTelefonnummer::FormatNumber(nummer->text()));
            });
        connect(btnTilfoej, &QPushButton::clicked, this,
                [this] { shell::showErrorsOf([this] { btnTilfoejClick(); }); });
    }
    pcMasse->addTab(tsCensor, QStringLiteral("Censor/Lærer"));
    pcMasse->setCurrentIndex(0);

    auto *knapper = new QHBoxLayout;
    knapper->addStretch();
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("&Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    knapper->addWidget(btnOk);
    knapper->addWidget(btnAnnuller);
    layout->addLayout(knapper);
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // gemt becomes true only when GemProver returns normally. After an error the dialog stays
        // open with its input, so the user can correct it and press "&Ok" again. With no box
        // ticked GemProver returns at once and the dialog closes as accepted.
        bool gemt = false;
        shell::showErrorsOf([&] {
            GemProver();
            gemt = true;
        });
        if (gemt)
            accept();
    });
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the widgets are in place, since sizeHint depends on them. The larger value
    // wins per dimension: a hint of 500 x 420 gives 560 x 420.
    setFixedSize(sizeHint().expandedTo(QSize(560, 380)));
}

// Reads the boxes into the plain struct that both the SQL text and the parameter binding go by, so
// the two agree on which columns are written.
TProveMasseValg TfrmProveMasseAendring::valg() const
{
    TProveMasseValg v;
    v.Betegnelse = cbBetegnelse->isChecked();
    v.Provetermin = cbProvetermin->isChecked();
    v.Provelokaler = cbProvelokaler->isChecked();
    v.Forberedelseslokaler = cbForberedelseslokaler->isChecked();
    v.Dato1 = cbDato1->isChecked();
    v.Dato2 = cbDato2->isChecked();
    return v;
}

// Runs a single UPDATE for the whole list of exams, so they change together. A ticked box with an
// empty field is still written and overwrites what the exams held; an unticked box leaves its
// columns alone.
void TfrmProveMasseAendring::GemProver()
{
    const TProveMasseValg v = valg();
    const QString sql = ProveMasseUpdateSql(v, proveIds);
    // An empty statement means no ticked box or no exams. Leaving here comes before the write
    // transaction is taken.
    if (sql.isEmpty())
        return;
    db::TransactionGuard guard(DM().pFIBTransactionWrite);
    db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionWrite, sql);
    // The parameters exist in the statement only for ticked boxes, so each binding repeats the
    // condition of ProveMasseTildelinger. A new field needs its column there and its binding here
    // under the same name.
    if (v.Betegnelse)
        q.setParam(QStringLiteral("BETEGNELSE"), edBetegnelse->text());
    if (v.Provetermin)
        q.setParam(QStringLiteral("PROVETERMIN"), cbProvetermin_Tekst->currentText());
    if (v.Provelokaler)
        q.setParam(QStringLiteral("PROVELOKALER"), edProvelokaler->text());
    if (v.Forberedelseslokaler)
        q.setParam(QStringLiteral("FORBEREDELSESLOKALER"), edForberedelseslokaler->text());
    // One tick writes date, start and end together. Ticking "Dato 1" to change just the start time
    // therefore sets the date and end time to NULL if those are left empty.
    if (v.Dato1) {
        q.setParam(QStringLiteral("DATO"), masseDatoVaerdi(deDato1));
        q.setParam(QStringLiteral("START_KL"), masseTidVaerdi(edStartKl1));
        q.setParam(QStringLiteral("SLUT_KL"), masseTidVaerdi(edSlutKl1));
    }
    if (v.Dato2) {
        q.setParam(QStringLiteral("DATO2"), masseDatoVaerdi(deDato2));
        q.setParam(QStringLiteral("START_KL2"), masseTidVaerdi(edStartKl2));
        q.setParam(QStringLiteral("SLUT_KL2"), masseTidVaerdi(edSlutKl2));
    }
    q.execQuery();
    guard.commit();
}

// Empties the person fields and hides both the school and the teacher choice, but leaves cbType to
// the caller. Clearing the postcode still triggers postnrAendret, which returns at once because
// empty text is no number.
void TfrmProveMasseAendring::rydPerson()
{
    // Raised before the combo boxes are reset and lowered at the end, so their index changes start
    // no lookups in between.
    rydder = true;
    for (QLineEdit *e :
         {edFornavn, edEfternavn, edAdresse, edPostnr, edBy, edTelefon, edMobil, edEmail})
        e->clear();
    cbSkole->setCurrentIndex(-1);
    cbLaerer->setCurrentIndex(-1);
    for (QWidget *w : {static_cast<QWidget *>(lblSkole), static_cast<QWidget *>(cbSkole),
                       static_cast<QWidget *>(lblLaerer), static_cast<QWidget *>(cbLaerer)})
        w->setVisible(false);
    rydder = false;
}

// Starts from a cleared form, so nothing typed or looked up for the other type is carried over.
// The choice goes by position in the list: entry 0 shows the school, entry 1 the teacher, and
// another entry shows neither.
void TfrmProveMasseAendring::typeValgt()
{
    rydPerson();
    const bool skole = cbType->currentIndex() == 0;
    const bool laerer = cbType->currentIndex() == 1;
    lblSkole->setVisible(skole);
    cbSkole->setVisible(skole);
    lblLaerer->setVisible(laerer);
    cbLaerer->setVisible(laerer);
}

// Fills in address, postcode and town from the chosen school and leaves name, phone and e-mail for
// the user. The left join keeps the school's address even when its postcode has no match in
// TPOSTBY.
void TfrmProveMasseAendring::skoleValgt()
{
    const QVariant id = cbSkole->currentData();
    if (cbSkole->currentIndex() < 0 || id.isNull())
        return;
    db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                QStringLiteral("SELECT S.ADRESSE1, S.POSTNR, PB.BYNAVN FROM TSKOLE S LEFT JOIN "
                               "TPOSTBY PB ON (PB.POSTNR = S.POSTNR) WHERE S.ID = :SKOLEID"));
    q.setParam(QStringLiteral("SKOLEID"), id);
    q.execQuery();
    if (q.eof())
        return;
    edAdresse->setText(q.fieldByName(QStringLiteral("ADRESSE1")).asString());
    // Setting the postcode runs postnrAendret before the next line; the town joined to the school
    // is set afterwards and is what remains.
    edPostnr->setText(q.fieldByName(QStringLiteral("POSTNR")).asString());
    edBy->setText(q.fieldByName(QStringLiteral("BYNAVN")).asString());
}

// Fills in the teacher's details, which the user can still edit before adding. The town is not
// read here: it arrives through the change signal of the postcode field.
void TfrmProveMasseAendring::laererValgt()
{
    const QVariant id = cbLaerer->currentData();
    if (cbLaerer->currentIndex() < 0 || id.isNull())
        return;
    // The staff register keeps the address on the staff member's person.
    db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                QStringLiteral("SELECT L.FORNAVN, L.EFTERNAVN, P.ADRESSE1, P.POSTNR, L.TLFNR1, "
                               "L.TLFNR2, L.EMAIL FROM TLARER L LEFT JOIN TPERSON P ON P.ID = "
                               "L.PERSON_ID WHERE L.ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.execQuery();
    if (q.eof())
        return;
    edFornavn->setText(q.fieldByName(QStringLiteral("FORNAVN")).asString());
    edEfternavn->setText(q.fieldByName(QStringLiteral("EFTERNAVN")).asString());
    edAdresse->setText(q.fieldByName(QStringLiteral("ADRESSE1")).asString());
    edPostnr->setText(q.fieldByName(QStringLiteral("POSTNR")).asString());
    // Stored numbers are formatted for display here, because setText does not trigger the
    // formatting done when editing ends. TilforordnetRaekke strips the formatting again before the
    // row is stored.
    edTelefon->setText(
        TFormatTelefonnummer::FormatNumber(q.fieldByName(QStringLiteral("TLFNR1")).asString()));
    edMobil->setText(
        TFormatTelefonnummer::FormatNumber(q.fieldByName(QStringLiteral("TLFNR2")).asString()));
    edEmail->setText(q.fieldByName(QStringLiteral("EMAIL")).asString());
}

// Runs at each change of the text, so typing 8000 looks up 8, 80, 800 and 8000 in turn. The town
// is replaced only when a row is found.
void TfrmProveMasseAendring::postnrAendret()
{
    // A postcode that is no whole number is looked up nowhere; it is stored as NULL.
    const QVariant postnr = PostnrEllerNull(edPostnr->text());
    if (postnr.isNull())
        return;
    db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                QStringLiteral("SELECT PB.BYNAVN FROM TPOSTBY PB WHERE PB.POSTNR = :POSTNR"));
    q.setParam(QStringLiteral("POSTNR"), postnr);
    q.execQuery();
    if (!q.eof())
        edBy->setText(q.field(0).asString());
}

TTilforordnetInput TfrmProveMasseAendring::personInput() const
{
    TTilforordnetInput in;
    in.TypeValgt = cbType->currentIndex() >= 0;
    // isHidden tells whether the field itself was hidden by typeValgt or rydPerson. isVisible
    // would also be false when a parent is not showing, for instance while the other tab is in
    // front.
    in.SkoleVist = !cbSkole->isHidden();
    in.LaererVist = !cbLaerer->isHidden();
    in.SkoleId = cbSkole->currentIndex() >= 0 ? cbSkole->currentData() : QVariant();
    in.LarerId = cbLaerer->currentIndex() >= 0 ? cbLaerer->currentData() : QVariant();
    in.Fornavn = edFornavn->text();
    in.Efternavn = edEfternavn->text();
    in.Adresse = edAdresse->text();
    in.Postnr = edPostnr->text();
    in.Telefon = edTelefon->text();
    in.Mobil = edMobil->text();
    in.Email = edEmail->text();
    return in;
}

// Checks the input, asks for confirmation, inserts the person on every exam and clears the tab for
// the next one. The dialog stays open, and "&Annuller" does not take back what was added.
void TfrmProveMasseAendring::btnTilfoejClick()
{
    const TTilforordnetInput in = personInput();
    const TTilfoejFejl fejl = TilfoejKontrol(in);
    if (fejl.felt != TTilfoejFejl::Ingen) {
        Dialogs().error(fejl.tekst);
        // The type box is the fallback, so it receives the focus when the missing type is what
        // failed.
        QWidget *felt = cbType;
        if (fejl.felt == TTilfoejFejl::Email)
            felt = edEmail;
        else if (fejl.felt == TTilfoejFejl::Telefon)
            felt = edTelefon;
        else if (fejl.felt == TTilfoejFejl::Mobil)
            felt = edMobil;
        felt->setFocus();
        return;
    }
    if (!Dialogs().confirm(QStringLiteral("Vil du tilføje denne lærer eller censor?\rNB! Denne "
                                          "handling kan ikke fortrydes!"),
                           QStringLiteral("Bekræft")))
        return;
    // The row is worked out once, before the loop; the exams get identical values apart from
    // PROVE_ID.
    const TTilforordnetRaekke r = TilforordnetRaekke(in);
    for (int proveId : proveIds) {
        // Each exam has its own transaction, committed before the next begins. If an insert fails
        // on the third exam, the rows of the first two are already stored and the loop ends there.
        db::TransactionGuard guard(DM().pFIBTransactionWrite);
        db::Query q(
            &DM().pFIBDatabase, &DM().pFIBTransactionWrite,
            QStringLiteral("INSERT INTO TPROVE_TILFORORDNET (PROVE_ID, "
                           "TILFORORDNET_TYPE_ID, SORTERING, EFTERNAVN, SKOLEID, ADRESSE1, "
                           "TLF, MOBIL, EMAIL, LARERID, FORNAVN, POSTNR) VALUES "
                           "(:PROVE_ID, :TILFORORDNET_TYPE_ID, 0, :EFTERNAVN, :SKOLEID, "
                           ":ADRESSE1, :TLF, :MOBIL, :EMAIL, :LARERID, :FORNAVN, :POSTNR)"));
        q.setParam(QStringLiteral("PROVE_ID"), proveId);
        q.setParam(QStringLiteral("TILFORORDNET_TYPE_ID"), r.Type);
        q.setParam(QStringLiteral("EFTERNAVN"), r.Efternavn);
        q.setParam(QStringLiteral("SKOLEID"), r.SkoleId);
        q.setParam(QStringLiteral("ADRESSE1"), r.Adresse);
        q.setParam(QStringLiteral("TLF"), r.Telefon);
        q.setParam(QStringLiteral("MOBIL"), r.Mobil);
        q.setParam(QStringLiteral("EMAIL"), r.Email);
        q.setParam(QStringLiteral("LARERID"), r.LarerId);
        q.setParam(QStringLiteral("FORNAVN"), r.Fornavn);
        q.setParam(QStringLiteral("POSTNR"), r.Postnr);
        q.execQuery();
        guard.commit();
    }
    // Reached only after the last exam has been written, so a failed insert leaves the input
    // standing. The type is reset separately, since rydPerson does not touch it.
    rydPerson();
    cbType->setCurrentIndex(-1);
}

// The result tells how the dialog was closed, not whether anything was written: persons added with
// "Tilføj" are stored even when it is false.
bool ShowProveMasseAendring(QWidget *Owner, const QList<int> &ProveIds, const QStringList &Terminer)
{
    TfrmProveMasseAendring dialog(Owner, ProveIds, Terminer);
    return shell::runModal(dialog) == QDialog::Accepted;
}
