/*
 * Copies a THOLD row under a new id, with its pupil and teacher rows if wanted. ShowKopierHold
 * fills the subject box before it loads the source team, because LoadSourceTeam selects the
 * subject by searching the filled box. The Kopier button runs CopyTeam, which takes the new values
 * from the widgets and the remaining ones from the source row in the database. Filling the dialog
 * uses the shared read transaction, copying the shared write transaction. The new id goes back
 * through nytHoldId, which is set after the commit.
 */
#include "classes/copy_team_dialog.h"

#include "core/db/query.h"
#include "core/db/value.h"
#include "core/dm/dm.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds the row with the from and to level and hands both spin boxes back through the references.
// The value -1 stands for "no level": LoadSourceTeam shows a null as -1 and CopyTeam turns -1 into
// null again, while 0 remains a level of its own.
QWidget *levels(QWidget *parent, QSpinBox *&fra, QSpinBox *&til, const char *fraName,
                const char *tilName)
{
    auto *w = new QWidget(parent);
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    fra = new QSpinBox(w);
    fra->setObjectName(QLatin1String(fraName));
    til = new QSpinBox(w);
    til->setObjectName(QLatin1String(tilName));
    for (QSpinBox *s : {fra, til}) {
        s->setRange(-1, 13);
        layout->addWidget(s);
    }
    layout->addStretch();
    return w;
}

} // namespace

// Builds the widgets and connects the buttons without touching the database; the values come from
// FillSubjects and LoadSourceTeam.
TfrmKopierHold::TfrmKopierHold(QWidget *Owner, int HoldId)
    : TBaseForm(Owner)
    , holdId(HoldId)
{
    setObjectName(QStringLiteral("frmKopierHold"));
    setWindowTitle(QStringLiteral("Kopier hold"));
    auto *outer = new QVBoxLayout(this);

    auto *fra = new QGroupBox(QStringLiteral("Fra"), this);
    // Disabling the group disables all fields in it, the two spin boxes included, which are not
    // read-only themselves.
    fra->setEnabled(false);
    auto *fraForm = new QFormLayout(fra);
    edBetegnelse = new QLineEdit(fra);
    edBetegnelse->setObjectName(QStringLiteral("edBetegnelse"));
    edBemarkning = new QLineEdit(fra);
    edBemarkning->setObjectName(QStringLiteral("edBemarkning"));
    edFagkode = new QLineEdit(fra);
    edFagkode->setObjectName(QStringLiteral("edFagkode"));
    for (QLineEdit *e : {edBetegnelse, edBemarkning, edFagkode})
        e->setReadOnly(true);
    fraForm->addRow(QStringLiteral("Betegnelse"), edBetegnelse);
    fraForm->addRow(QStringLiteral("Bemærkning/periode"), edBemarkning);
    fraForm->addRow(QStringLiteral("Evt. fagkode"), edFagkode);
    fraForm->addRow(QStringLiteral("Klassetrin"), levels(fra, seFraKlassetrin, seTilKlassetrin,
                                                         "seFraKlassetrin", "seTilKlassetrin"));
    outer->addWidget(fra);

    auto *til = new QGroupBox(QStringLiteral("Til"), this);
    auto *tilForm = new QFormLayout(til);
    edNy_Betegnelse = new QLineEdit(til);
    edNy_Betegnelse->setObjectName(QStringLiteral("edNy_Betegnelse"));
    // The limit also cuts text set by code, so a source name of 120 characters would be offered as
    // its first 100.
    edNy_Betegnelse->setMaxLength(100);
    edNy_Bemarkning = new QLineEdit(til);
    edNy_Bemarkning->setObjectName(QStringLiteral("edNy_Bemarkning"));
    edNy_Bemarkning->setMaxLength(50);
    cbFagkode = new QComboBox(til);
    cbFagkode->setObjectName(QStringLiteral("cbFagkode"));
    tilForm->addRow(QStringLiteral("Betegnelse"), edNy_Betegnelse);
    tilForm->addRow(QStringLiteral("Bemærkning/periode"), edNy_Bemarkning);
    tilForm->addRow(QStringLiteral("Evt. fagkode"), cbFagkode);
    tilForm->addRow(QStringLiteral("Klassetrin"),
                    levels(til, seNyt_FraKlassetrin, seNyt_TilKlassetrin, "seNyt_FraKlassetrin",
                           "seNyt_TilKlassetrin"));
    outer->addWidget(til);

    cbElever = new QCheckBox(QStringLiteral("Medtag elever"), this);
    cbElever->setObjectName(QStringLiteral("cbElever"));
    cbLaerere = new QCheckBox(QStringLiteral("Medtag lærere"), this);
    cbLaerere->setObjectName(QStringLiteral("cbLaerere"));
    for (QCheckBox *c : {cbElever, cbLaerere}) {
        c->setChecked(true);
        outer->addWidget(c);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnKopier = new QPushButton(QStringLiteral("Kopier"), this);
    btnKopier->setObjectName(QStringLiteral("btnKopier"));
    btnKopier->setDefault(true);
    btnAnnuller = new QPushButton(QStringLiteral("Annuller"), this);
    btnAnnuller->setObjectName(QStringLiteral("btnAnnuller"));
    buttons->addWidget(btnKopier);
    buttons->addWidget(btnAnnuller);
    outer->addLayout(buttons);
    connect(btnAnnuller, &QPushButton::clicked, this, &QDialog::reject);
    // A throw from CopyTeam skips accept(), so the user can correct the input and try again. The
    // exception must be caught here, since Qt does not support exceptions passing through its
    // signal handling.
    connect(btnKopier, &QPushButton::clicked, this, [this] {
        try {
            CopyTeam();
            accept();
        } catch (const std::exception &e) {
            Dialogs().error(QStringLiteral("Der opstod en fejl.\r") + QString::fromUtf8(e.what()));
        }
    });
}

// Lists the active subjects by short and long name, with the subject's ID as item data, which
// LoadSourceTeam searches and CopyTeam stores. Clearing first keeps a second call from doubling
// the list.
void TfrmKopierHold::FillSubjects()
{
    db::Query q(DM().pFIBDatabase, DM().pFIBTransactionRead,
                QStringLiteral("SELECT ID, KORT_BETEGNELSE || ' ' || LANG_BETEGNELSE AS "
                               "BETEGNELSE, FAGKODE FROM TFAG WHERE AKTIV = 1 ORDER BY "
                               "KORT_BETEGNELSE, LANG_BETEGNELSE"));
    cbFagkode->clear();
    for (q.execQuery(); !q.eof(); q.next())
        cbFagkode->addItem(q.fieldByName(QStringLiteral("BETEGNELSE")).asString(),
                           q.fieldByName(QStringLiteral("ID")).asInteger());
}

// Fills the source fields and proposes the same name, levels and subject for the copy. The new
// note is left blank and not taken from the source.
void TfrmKopierHold::LoadSourceTeam()
{
    // The LEFT JOIN keeps a team without a subject in the result. The counts are subqueries
    // because joining both tables would multiply their rows: 20 pupils and 2 teachers would count
    // as 40.
    db::Query q(
        DM().pFIBDatabase, DM().pFIBTransactionRead,
        QStringLiteral("SELECT H.BETEGNELSE, H.FRA_KLASSETRIN, H.TIL_KLASSETRIN, "
                       "F.KORT_BETEGNELSE || ' ' || F.LANG_BETEGNELSE AS FAGTEKST, F.ID AS FAGID, "
                       "H.BEMARKNING, (SELECT COUNT(*) FROM TELEVTILHOLD E WHERE E.HOLDID = H.ID) "
                       "AS ANTAL_TILMELDINGER, (SELECT COUNT(*) FROM THOLDTILLARER L WHERE "
                       "L.HOLDID = H.ID) AS ANTAL_LAERER FROM THOLD H LEFT JOIN TFAG F ON F.ID = "
                       "H.FAGID WHERE H.ID = :HOLDID"));
    q.setParam(QStringLiteral("HOLDID"), holdId);
    q.execQuery();
    if (q.eof())
        throw std::runtime_error("Holdet blev ikke fundet!");
    const QString betegnelse = q.fieldByName(QStringLiteral("BETEGNELSE")).asString();
    const int fra = q.fieldByName(QStringLiteral("FRA_KLASSETRIN")).isNull()
                        ? -1
                        : q.fieldByName(QStringLiteral("FRA_KLASSETRIN")).asInteger();
    const int til = q.fieldByName(QStringLiteral("TIL_KLASSETRIN")).isNull()
                        ? -1
                        : q.fieldByName(QStringLiteral("TIL_KLASSETRIN")).asInteger();
    edBetegnelse->setText(betegnelse);
    edBemarkning->setText(q.fieldByName(QStringLiteral("BEMARKNING")).asString());
    edFagkode->setText(q.fieldByName(QStringLiteral("FAGTEKST")).asString());
    // The spin boxes hold values to -1..13, so a stored level of 15 would appear as 13.
    seFraKlassetrin->setValue(fra);
    seTilKlassetrin->setValue(til);
    edNy_Betegnelse->setText(betegnelse);
    seNyt_FraKlassetrin->setValue(fra);
    seNyt_TilKlassetrin->setValue(til);
    // The label shows how many rows would be copied, for example "Medtag elever(24)".
    cbElever->setText(
        QStringLiteral("Medtag elever(") +
        QString::number(q.fieldByName(QStringLiteral("ANTAL_TILMELDINGER")).asInteger()) +
        QStringLiteral(")"));
    cbLaerere->setText(QStringLiteral("Medtag lærere(") +
                       QString::number(q.fieldByName(QStringLiteral("ANTAL_LAERER")).asInteger()) +
                       QStringLiteral(")"));
    // Starts with no subject chosen. That also remains the result when the team's subject is
    // inactive and therefore not in the box; the copy then gets no subject unless the user picks
    // one.
    cbFagkode->setCurrentIndex(-1);
    if (!q.fieldByName(QStringLiteral("FAGID")).isNull()) {
        const int fagId = q.fieldByName(QStringLiteral("FAGID")).asInteger();
        for (int i = 0; i < cbFagkode->count(); ++i) {
            if (cbFagkode->itemData(i).toInt() == fagId) {
                cbFagkode->setCurrentIndex(i);
                break;
            }
        }
    }
}

// Writes the team, then its pupils and teachers if ticked, in one transaction, so a failure in any
// step leaves no partial copy. The dialog's own fields are left as they are, ready for another
// try.
void TfrmKopierHold::CopyTeam()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out. When an exception leaves the method, the cursor is
    // normal again before the button's handler shows its message.
    struct Cursor
    {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    // The id is fetched up front because the pupil and teacher rows need it as well as the team
    // row.
    const int nytId = DM().GetNextGeneratorValue(QStringLiteral("THOLD_ID_GEN"));
    // Turns a negative level into an empty value for the database: -1 gives an empty QVariant, 0
    // and 7 are passed as they are.
    const auto spin = [](QSpinBox *s) {
        return s->value() < 0 ? QVariant() : QVariant(s->value());
    };
    db::Transaction &write = DM().pFIBTransactionWrite;
    // The transaction is shared and may already be running; the commit or rollback below then also
    // covers what it already holds.
    write.startIfNeeded();
    try {
        // A team another user deleted meanwhile is not copied.
        db::Query findes(DM().pFIBDatabase, write,
                         QStringLiteral("SELECT COUNT(*) AS N FROM THOLD WHERE ID = :HOLDID"));
        findes.setParam(QStringLiteral("HOLDID"), holdId);
        findes.execQuery();
        // Needed because INSERT ... SELECT from a missing team inserts no row and raises no error,
        // so the copy would seem to succeed.
        if (findes.fieldByName(QStringLiteral("N")).asInteger() == 0)
            throw std::runtime_error("Holdet blev ikke fundet!");
        // The select list matches the column list by position, so a column must be added at the
        // same place in both. The parameters carry the new id and the dialog's values, VALGFAG and
        // MEDPAAKARAKTERBLAD start as null, and the others, the school year among them, come from
        // the source row.
        db::Query kopi(
            DM().pFIBDatabase, write,
            QStringLiteral(
                "INSERT INTO THOLD (ID, BETEGNELSE, FAGID, FRA_KLASSETRIN, TIL_KLASSETRIN, "
                "BEMARKNING, VALGFAG, MEDPAAKARAKTERBLAD, SKOLEARID, MODTAGELSESKLASSE, "
                "KLASSESPOR, KLASSETYPEID, KLASSESUBTYPEID, SAMORDNET_INDSKOLING, FAGBESKRIVELSE, "
                "FAGBESKRIVELSE2, GL_NIVEAU, GL_PLAN_UVTIMER_IALT, GL_GENNEMF_UVTIMER_IALT, "
                "KLASSELOKALE) SELECT :NYT_HOLDID, :NY_BETEGNELSE, :NYT_FAGID, "
                ":NYT_FRA_KLASSETRIN, :NYT_TIL_KLASSETRIN, :BEMARKNING, NULL, NULL, SKOLEARID, "
                "MODTAGELSESKLASSE, KLASSESPOR, KLASSETYPEID, KLASSESUBTYPEID, "
                "SAMORDNET_INDSKOLING, FAGBESKRIVELSE, FAGBESKRIVELSE2, GL_NIVEAU, "
                "GL_PLAN_UVTIMER_IALT, GL_GENNEMF_UVTIMER_IALT, KLASSELOKALE FROM THOLD WHERE ID "
                "= :HOLDID"));
        kopi.setParam(QStringLiteral("NYT_HOLDID"), nytId);
        kopi.setParam(QStringLiteral("NY_BETEGNELSE"), edNy_Betegnelse->text());
        // With no subject selected an empty value is passed instead of an id.
        kopi.setParam(QStringLiteral("NYT_FAGID"),
                      cbFagkode->currentIndex() < 0 ? QVariant() : cbFagkode->currentData());
        kopi.setParam(QStringLiteral("NYT_FRA_KLASSETRIN"), spin(seNyt_FraKlassetrin));
        kopi.setParam(QStringLiteral("NYT_TIL_KLASSETRIN"), spin(seNyt_TilKlassetrin));
        kopi.setParam(QStringLiteral("BEMARKNING"), edNy_Bemarkning->text());
        kopi.setParam(QStringLiteral("HOLDID"), holdId);
        kopi.execQuery();
        if (cbElever->isChecked()) {
            // The pupils keep their dates and numbers from the source team; only the team id and
            // LAST_UPDATE, set to the present time, are new.
            db::Query elever(
                DM().pFIBDatabase, write,
                QStringLiteral("INSERT INTO TELEVTILHOLD (ELEVID,HOLDID,FRA_DATO,TIL_DATO,"
                               "LAST_UPDATE,ELEVNUMMER) SELECT  ELEVID,:NYT_HOLDID,FRA_DATO,"
                               "TIL_DATO,:LAST_UPDATE,ELEVNUMMER  FROM TELEVTILHOLD WHERE HOLDID "
                               "= :HOLDID "));
            elever.setParam(QStringLiteral("NYT_HOLDID"), nytId);
            elever.setParam(QStringLiteral("LAST_UPDATE"), QDateTime::currentDateTime());
            elever.setParam(QStringLiteral("HOLDID"), holdId);
            elever.execQuery();
        }
        if (cbLaerere->isChecked()) {
            // PRIMAER is copied too, so the same teacher stays marked in the copy.
            db::Query laerere(
                DM().pFIBDatabase, write,
                QStringLiteral("INSERT INTO THOLDTILLARER (LARERID, HOLDID, PRIMAER) SELECT "
                               "LARERID, :NYT_HOLDID, PRIMAER  FROM THOLDTILLARER  WHERE HOLDID "
                               "= :HOLDID"));
            laerere.setParam(QStringLiteral("NYT_HOLDID"), nytId);
            laerere.setParam(QStringLiteral("HOLDID"), holdId);
            laerere.execQuery();
        }
        write.commit();
    } catch (...) {
        // Only a transaction that is still active is rolled back; the original exception then goes
        // on to the caller.
        if (write.active())
            write.rollback();
        throw;
    }
    // Reached only after the commit, so a failed copy leaves the earlier value, 0 at first.
    nytHoldId = nytId;
}

// Errors from filling the dialog, such as a missing team, go to the caller before anything is
// shown. On cancel NytHoldId keeps the value the caller gave it.
int ShowKopierHold(int HoldId, int &NytHoldId, QWidget *Owner)
{
    TfrmKopierHold dialog(Owner, HoldId);
    dialog.FillSubjects();
    dialog.LoadSourceTeam();
    const int result = shell::runModal(dialog);
    if (result == QDialog::Accepted)
        NytHoldId = dialog.NytHoldId();
    return result;
}
