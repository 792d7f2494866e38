/*
 * Lets the administration keep a municipality's own questions for web enrolment, for the school
 * year of the current user. Rows are read in the default transaction and written in one owned by
 * the dialog: Gem commits it, and closing without Gem leaves the rollback to the destructor. What
 * a row allows comes from SpoergsmaalAdgang, which the model asks for its cells and fokusSkiftet
 * for the button, the notice and the Inaktiv column. Opdater saves and reloads, so it serves both
 * the first load and the Sorter button.
 */
#include "enrolment/skole_indskrivning_spoergsmaal_form.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/dataset_model.h"
#include "core/dialogs/dialog_service.h"
#include "core/user/bruger.h"
#include "enrolment/indskrivning_opsaetning_regler.h"
#include "shell/grid/grid_view.h"

#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// SPOERGSMAAL_IBRUG is worked out, not stored: 1 as soon as one answer refers to the question,
// else 0. It is therefore missing from the insert and update statements. Rows marked DELETED never
// reach the grid.
const QString spoergsmaalSelect = QStringLiteral(
    "SELECT I.TVUNGEN, I.ID, I.KOMMUNE_ID, I.TITEL, I.SPOERGSMAAL, I.SVAR_TYPE, I.SORTERING, "
    "I.SKOLEAAR, I.SKOLEART, I.INAKTIVT, CASE WHEN ((SELECT FIRST 1 ID FROM TINDSKRIVNING_SVAR "
    "ISV WHERE ISV.INDSKRIVNING_SPOERGSMAAL_ID = I.ID) IS null) THEN 0 ELSE 1 END AS "
    "SPOERGSMAAL_IBRUG FROM INDSKRIVNING_SPOERGSMAAL I WHERE I.KOMMUNE_ID = :KOMMUNE_ID AND "
    "I.SKOLEART = :SKOLEART AND I.DELETED = 0 AND I.SKOLEAAR = :SKOLEAAR ORDER BY I.SORTERING");

bool iBrug(const db::DataSet &ds, int row)
{
    return ds.value(row, ds.fieldIndex(QStringLiteral("SPOERGSMAAL_IBRUG"))).toInt() == 1;
}

// A null INAKTIVT reads as 0, so such a question counts as active.
bool aktiv(const db::DataSet &ds, int row)
{
    return ds.value(row, ds.fieldIndex(QStringLiteral("INAKTIVT"))).toInt() != 1;
}

// Locked cells refuse every edit, whatever the grid offers; rows in use are drawn silver.
class SpoergsmaalModel : public db::DataSetModel
{
public:
    SpoergsmaalModel(db::DataSet *ds, TfrmSkoleIndskrivningSpoergsmaal &Form)
        : db::DataSetModel(ds)
        , form(Form)
    {}
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.isValid() && iBrug(*dataSet(), index.row()))
            return QColor(0xC0, 0xC0, 0xC0);
        return db::DataSetModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Cleared first and given back by kanRedigere alone, so the base cannot open a cell that
        // the rules lock.
        Qt::ItemFlags f = db::DataSetModel::flags(index) & ~Qt::ItemIsEditable;
        if (kanRedigere(index))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!kanRedigere(index))
            return false;
        const QString field = felt(index);
        const QString text = value.toString();
        // The same limits as maxLength of the grid columns, held here for values that arrive
        // another way. 0 means no limit. A title of 100 characters passes; one of 101 is refused
        // whole, not cut.
        const int max = field == QLatin1String("TITEL")         ? 100
                        : field == QLatin1String("SPOERGSMAAL") ? 500
                                                                : 0;
        if (max > 0 && text.size() > max) {
            Dialogs().showMessage(QStringLiteral("Teksten må højst være på %1 tegn.").arg(max),
                                  QStringLiteral("Advarsel"), dialogs::MessageKind::Warning);
            return false;
        }
        // Taking a question back into use adds an active one, so it must pass the same limit as
        // Tilfoej. The row is still inactive here and not part of AntalAktive. A row that is
        // already active skips the test.
        if (field == QLatin1String("INAKTIVT") && value.toInt() == 0 &&
            !aktiv(*dataSet(), index.row()) && !KanOpretteSpoergsmaal(form.AntalAktive())) {
            Dialogs().showMessage(QString::fromUtf8("Der kan ikke oprettes mere end 3 spørgsmål"),
                                  QStringLiteral("Advarsel"), dialogs::MessageKind::Warning);
            return false;
        }
        // If the base throws, ok stays false and the view is told that the edit failed.
        bool ok = false;
        dialogs::showErrorsOf([&] { ok = db::DataSetModel::setData(index, value, role); });
        return ok;
    }

private:
    QString felt(const QModelIndex &index) const
    {
        return dataSet()->fieldName(fieldIndexOfColumn(index.column()));
    }
    bool kanRedigere(const QModelIndex &index) const
    {
        // Everything below can count on a user who may edit, which is why true is passed to
        // SpoergsmaalAdgang.
        if (!index.isValid() || !form.MaaRedigere())
            return false;
        const QString field = felt(index);
        const TSpoergsmaalAdgang adgang = SpoergsmaalAdgang(iBrug(*dataSet(), index.row()), true);
        // INAKTIVT goes by VisInaktiv and not by Redigere, the same answer by which fokusSkiftet
        // shows or hides the column.
        if (field == QLatin1String("INAKTIVT"))
            return adgang.VisInaktiv;
        // Only the fields named here open up; the key, the municipality and SPOERGSMAAL_IBRUG stay
        // locked in any row.
        return adgang.Redigere &&
               (field == QLatin1String("TITEL") || field == QLatin1String("SPOERGSMAAL") ||
                field == QLatin1String("SVAR_TYPE") || field == QLatin1String("TVUNGEN") ||
                field == QLatin1String("SORTERING"));
    }
    // Asked for MaaRedigere and AntalAktive. The form owns the model and resets it first in its
    // destructor, so the reference holds.
    TfrmSkoleIndskrivningSpoergsmaal &form;
};

} // namespace

// The right to edit is settled once, on opening: a user without a school, or with one outside the
// administration, can only read.
TfrmSkoleIndskrivningSpoergsmaal::TfrmSkoleIndskrivningSpoergsmaal(QWidget *Owner, int KommuneId,
                                                                   db::Database &Database)
    : QDialog(Owner)
    , kommuneId(KommuneId)
    , maaRedigere(Bruger().Skole && Bruger().Skole->Forvaltning)
    , database(&Database)
{
    setObjectName(QStringLiteral("frmSkoleIndskrivningSpoergsmaal"));
    setWindowTitle(QString::fromUtf8("Fritvalgsspørgsmål til distrikt- og anden skole"));
    // Separate from the default transaction used for reading, so that posted rows can be rolled
    // back without touching anything else.
    trSkriv = std::make_unique<db::Transaction>(&Database, db::Transaction::writeParams);
    trSkriv->start();
    dsSpoergsmaal =
        std::make_unique<db::DataSet>(&Database, Database.defaultTransaction(), trSkriv.get());
    dsSpoergsmaal->setSelectSQL(spoergsmaalSelect);
    dsSpoergsmaal->setInsertSQL(QStringLiteral(
        "INSERT INTO INDSKRIVNING_SPOERGSMAAL (ID, KOMMUNE_ID, TITEL, SPOERGSMAAL, SVAR_TYPE, "
        "SKOLEART, TVUNGEN, SORTERING, SKOLEAAR, INAKTIVT) VALUES (:ID, :KOMMUNE_ID, :TITEL, "
        ":SPOERGSMAAL, :SVAR_TYPE, :SKOLEART, :TVUNGEN, :SORTERING, :SKOLEAAR, :INAKTIVT)"));
    // KOMMUNE_ID and SKOLEAAR are left out: a question stays in the municipality and school year
    // it was created for.
    dsSpoergsmaal->setUpdateSQL(QStringLiteral(
        "UPDATE INDSKRIVNING_SPOERGSMAAL SET TITEL = :TITEL, SPOERGSMAAL = :SPOERGSMAAL, "
        "SVAR_TYPE = :SVAR_TYPE, SKOLEART = :SKOLEART, SORTERING = :SORTERING, TVUNGEN = "
        ":TVUNGEN, INAKTIVT = :INAKTIVT WHERE ID = :ID"));
    // A delete only marks the row, which the select then leaves out, so answers that refer to the
    // question keep their target.
    dsSpoergsmaal->setDeleteSQL(
        QStringLiteral("UPDATE INDSKRIVNING_SPOERGSMAAL SET DELETED = 1 WHERE (ID = :ID)"));
    // Tilfoej sets no ID; it comes from this generator.
    dsSpoergsmaal->setGenerator(QStringLiteral("ID"),
                                QStringLiteral("GEN_INDSKRIVNING_SPOERGSMAAL_ID"));
    dsSpoergsmaal->setEmptyAsNull(QStringLiteral("TITEL"));
    dsSpoergsmaal->setEmptyAsNull(QStringLiteral("SPOERGSMAAL"));

    auto *v = new QVBoxLayout(this);
    // Hidden and with a single entry. Its data, 1, is the SKOLEART of the query and of new
    // questions, and it must be filled before Opdater runs.
    cbSkoleart = new QComboBox(this);
    cbSkoleart->setObjectName(QStringLiteral("cbSkoleart"));
    cbSkoleart->addItem(QStringLiteral("Distriktsskole/Anden skole"), 1);
    cbSkoleart->setCurrentIndex(0);
    cbSkoleart->hide();

    grdSpoergsmaal = new grid::GridView(this);
    grdSpoergsmaal->setObjectName(QStringLiteral("grdSpoergsmaal"));
    model = std::make_unique<SpoergsmaalModel>(dsSpoergsmaal.get(), *this);
    grdSpoergsmaal->setSourceModel(model.get());
    {
        using grid::Column;
        Column sortering(QStringLiteral("SORTERING"), QStringLiteral("Sortering"));
        sortering.editable = true;
        sortering.visible = maaRedigere;
        Column titel(QStringLiteral("TITEL"), QStringLiteral("Titel"));
        titel.editable = true;
        titel.maxLength = 100;
        Column spm(QStringLiteral("SPOERGSMAAL"), QString::fromUtf8("Spørgsmål"));
        spm.editable = true;
        spm.maxLength = 500;
        Column type(QStringLiteral("SVAR_TYPE"), QStringLiteral("Svar type"));
        // SVAR_TYPE is stored as a number and shown as text. Tilfoej starts a question with 1, a
        // yes/no field.
        type.lookup = [] {
            return QList<std::pair<QVariant, QString>>{{1, QStringLiteral("Ja/Nej felt")},
                                                       {2, QStringLiteral("Fritekst felt")}};
        };
        Column tvungen(QStringLiteral("TVUNGEN"), QStringLiteral("Tvungen"));
        tvungen.checkBox = true;
        Column brug(QStringLiteral("SPOERGSMAAL_IBRUG"), QStringLiteral("I brug"));
        brug.checkBox = true;
        Column inaktiv(QStringLiteral("INAKTIVT"), QStringLiteral("Inaktiv"));
        inaktiv.checkBox = true;
        // Hidden from the start; fokusSkiftet shows it when the current row allows it.
        inaktiv.visible = false;
        grdSpoergsmaal->setColumns({sortering, titel, spm, type, tvungen, brug, inaktiv});
    }
    // The rows keep the order of SORTERING given by the query; a changed number takes effect on
    // the next reload.
    grdSpoergsmaal->setSortingEnabled(false);
    grdSpoergsmaal->setAutoColumnWidth(true);
    if (!maaRedigere)
        grdSpoergsmaal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grdSpoergsmaal, 1);
    lblTom = new QLabel(
        QString::fromUtf8(
            "Klik på det grønne plus i nederste venstre hjørne for at tilføje et spørgsmål."),
        this);
    lblTom->setObjectName(QStringLiteral("lblTom"));
    v->addWidget(lblTom);
    lblIBrug = new QLabel(QString::fromUtf8("Det oprettede spørgsmål er aktivt i webindskrivningen "
                                            "og kan derfor ikke ændres."),
                          this);
    lblIBrug->setObjectName(QStringLiteral("lblIBrug"));
    lblIBrug->setAutoFillBackground(true);
    lblIBrug->setStyleSheet(QStringLiteral("background-color: silver; padding: 4px;"));
    lblIBrug->hide();
    v->addWidget(lblIBrug);

    auto *buttons = new QHBoxLayout;
    auto knap = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    btnTilfoej = knap("btnTilfoej", QStringLiteral("+"));
    btnTilfoej->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    btnTilfoej->setToolTip(QString::fromUtf8("Tilføj spørgsmål"));
    btnSlet = knap("btnSlet", QString::fromUtf8("−"));
    btnSlet->setToolTip(QString::fromUtf8("Slet spørgsmål"));
    // The plus and minus must be added before the stretch to stay at the left, where the text of
    // lblTom sends the user.
    buttons->addStretch();
    btnSorter = knap("btnSorter", QStringLiteral("Sorter"));
    btnOk = knap("btnOk", QStringLiteral("Ok"));
    btnAnnuller = knap("btnAnnuller", QStringLiteral("Annuller"));
    btnSorter->setVisible(maaRedigere);
    btnTilfoej->setEnabled(maaRedigere);
    connect(btnTilfoej, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Tilfoej(); }); });
    connect(btnSlet, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Slet(); }); });
    connect(btnSorter, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { Opdater(); }); });
    connect(btnOk, &QPushButton::clicked, this,
            [this] { dialogs::showErrorsOf([this] { btnOkClick(); }); });
    // Goes straight to reject without Gem, so posted rows are not committed.
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    v->addLayout(buttons);
    connect(grdSpoergsmaal, &grid::GridView::currentSourceRowChanged, this,
            &TfrmSkoleIndskrivningSpoergsmaal::fokusSkiftet);
    resize(800, 400);
    // Must come last, since it uses the label, the buttons and the grid columns made above.
    Opdater();
}

TfrmSkoleIndskrivningSpoergsmaal::~TfrmSkoleIndskrivningSpoergsmaal()
{
    // The model points to the dataset and the dataset to the transaction, so they are released in
    // that order.
    model.reset();
    dsSpoergsmaal.reset();
    // What was posted since the last save goes with the dialog.
    if (trSkriv && trSkriv->active()) {
        // An exception that leaves a destructor ends the program, so a failed rollback is
        // swallowed.
        try {
            trSkriv->rollback();
        } catch (...) {
        }
    }
}

// Counts the rows in the dataset, including those posted but not yet committed. A closed dataset
// gives 0.
int TfrmSkoleIndskrivningSpoergsmaal::AntalAktive() const
{
    int n = 0;
    if (dsSpoergsmaal->active())
        for (int r = 0; r < dsSpoergsmaal->recordCount(); ++r)
            if (aktiv(*dsSpoergsmaal, r))
                ++n;
    return n;
}

void TfrmSkoleIndskrivningSpoergsmaal::Gem()
{
    // A row still being typed is not in the transaction yet; without this post the commit would
    // leave it out.
    if (dsSpoergsmaal->active() && (dsSpoergsmaal->state() == db::DataSet::State::Edit ||
                                    dsSpoergsmaal->state() == db::DataSet::State::Insert))
        dsSpoergsmaal->post();
    if (trSkriv->active())
        trSkriv->commit();
}

void TfrmSkoleIndskrivningSpoergsmaal::Opdater()
{
    // Saved before the dataset is closed below, since closing would lose a row that is still being
    // edited. Pressing Sorter thus also commits, and Annuller can no longer undo what came before.
    Gem();
    grdSpoergsmaal->setEnabled(cbSkoleart->currentIndex() >= 0);
    if (cbSkoleart->currentIndex() >= 0) {
        dsSpoergsmaal->close();
        dsSpoergsmaal->setParam(QStringLiteral("KOMMUNE_ID"), kommuneId);
        dsSpoergsmaal->setParam(QStringLiteral("SKOLEART"), cbSkoleart->currentData());
        dsSpoergsmaal->setParam(QStringLiteral("SKOLEAAR"), Bruger().Skoleaar);
        dsSpoergsmaal->open();
    }
    // Set here and in Tilfoej and Slet, the places where the number of rows changes.
    lblTom->setVisible(dsSpoergsmaal->isEmpty());
    // Called directly because a reload can leave the current row number as it was, and then no
    // change signal can be counted on.
    fokusSkiftet();
}

void TfrmSkoleIndskrivningSpoergsmaal::Tilfoej()
{
    if (!maaRedigere || !dsSpoergsmaal->active())
        return;
    // Inactive questions take no place in the limit, so switching one off makes room for a new
    // one.
    if (!KanOpretteSpoergsmaal(AntalAktive())) {
        Dialogs().showMessage(QString::fromUtf8("Der kan ikke oprettes mere end 3 spørgsmål"),
                              QStringLiteral("Advarsel"), dialogs::MessageKind::Warning);
        return;
    }
    // Read before append, so that the new row does not count itself: with two rows the new one
    // gets SORTERING 3. Inactive rows are included.
    const int rows = dsSpoergsmaal->recordCount();
    dsSpoergsmaal->append();
    try {
        dsSpoergsmaal->setFieldValue(QStringLiteral("KOMMUNE_ID"), kommuneId);
        dsSpoergsmaal->setFieldValue(QStringLiteral("SKOLEART"), cbSkoleart->currentData());
        dsSpoergsmaal->setFieldValue(QStringLiteral("SVAR_TYPE"), 1);
        dsSpoergsmaal->setFieldValue(QStringLiteral("TVUNGEN"), 1);
        dsSpoergsmaal->setFieldValue(QStringLiteral("SORTERING"), rows + 1);
        dsSpoergsmaal->setFieldValue(QStringLiteral("SKOLEAAR"), Bruger().Skoleaar);
        dsSpoergsmaal->setFieldValue(QStringLiteral("INAKTIVT"), 0);
        // The query has not computed this column for a new row; 0 is what it would give, as nobody
        // can have answered yet.
        dsSpoergsmaal->setFieldValue(QStringLiteral("SPOERGSMAAL_IBRUG"), 0);
        dsSpoergsmaal->post();
    } catch (...) {
        // A failed post leaves the row half made in the dataset. It is taken out before the error
        // goes on to the caller.
        if (dsSpoergsmaal->state() == db::DataSet::State::Insert)
            dsSpoergsmaal->cancel();
        throw;
    }
    lblTom->setVisible(false);
    // The appended row is the last one and is selected so that its title can be typed at once.
    grdSpoergsmaal->setCurrentSourceRow(dsSpoergsmaal->recordCount() - 1);
    fokusSkiftet();
}

void TfrmSkoleIndskrivningSpoergsmaal::Slet()
{
    const int row = grdSpoergsmaal->currentSourceRow();
    // The button is disabled in these cases too, but Slet can be called without it. The row is
    // tested before iBrug, which needs a real one.
    if (!maaRedigere || row < 0 || !SpoergsmaalAdgang(iBrug(*dsSpoergsmaal, row), true).Slette)
        return;
    // deleteRecord works on the dataset's own position, which need not be the row marked in the
    // grid.
    dsSpoergsmaal->setRecNo(row);
    dsSpoergsmaal->deleteRecord();
    lblTom->setVisible(dsSpoergsmaal->isEmpty());
    fokusSkiftet();
}

void TfrmSkoleIndskrivningSpoergsmaal::btnOkClick()
{
    // If saving throws, accept is not reached and the dialog stays open with its rows.
    Gem();
    accept();
}

void TfrmSkoleIndskrivningSpoergsmaal::fokusSkiftet()
{
    const int row = grdSpoergsmaal->currentSourceRow();
    // The upper bound is tested as well, since the grid's row can lie beyond the dataset's rows
    // after a delete or reload.
    const bool brug = row >= 0 && row < dsSpoergsmaal->recordCount() && iBrug(*dsSpoergsmaal, row);
    // Gets the real maaRedigere, unlike the calls in the model and in Slet, because a user who
    // only reads comes through here too.
    const TSpoergsmaalAdgang adgang = SpoergsmaalAdgang(brug, maaRedigere);
    btnSlet->setEnabled(row >= 0 && adgang.Slette);
    lblIBrug->setVisible(row >= 0 && adgang.VisLaasBesked);
    const int inaktiv = grdSpoergsmaal->columnOfField(QStringLiteral("INAKTIVT"));
    // The column is shown or hidden for the whole grid, but the current row decides. With no
    // current row it is hidden.
    if (inaktiv >= 0)
        grdSpoergsmaal->setColumnHidden(inaktiv, !(row >= 0 && adgang.VisInaktiv));
}
