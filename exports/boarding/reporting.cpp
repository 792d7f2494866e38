/*
 * Lets the user pick a school year and quarter, then either prints the state-support printout or
 * writes the quarterly report as a text file. Both paths copy the two numbers out of the dialog
 * before it is destroyed, and stop when it is not accepted. The school is not chosen in the
 * dialog: the queries here take it from Bruger(), through the shared read transaction of DM(). The
 * other printouts start without asking for anything.
 */
#include "exports/boarding/reporting.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_repository.h"
#include "core/user/bruger.h"
#include "exports/boarding/boarding_printouts.h"
#include "exports/boarding/course_calendar_rules.h"
#include "exports/export_util.h"
#include "shell/busy_cursor.h"
#include "shell/modal_runner.h"
#include "shell/save_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfrmEfterskoleSUElevStotteUdskrift::TfrmEfterskoleSUElevStotteUdskrift(QWidget *owner)
    : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmEfterskoleSUElevStotteUdskrift"));
    setWindowTitle(QStringLiteral("Udskriv"));

    seSkoleaar = new QSpinBox(this);
    seSkoleaar->setObjectName(QStringLiteral("seSkoleaar"));
    seSkoleaar->setRange(2000, 2099);
    // The user's school year is clamped to the range of the spin box, so 1999 would show as 2000.
    seSkoleaar->setValue(qBound(2000, Bruger().Skoleaar, 2099));
    cbKvartal = new QComboBox(this);
    cbKvartal->setObjectName(QStringLiteral("cbKvartal"));

    // The quarters of the course weeks of the current school year, as they come in the year.
    TDM &dm = DM();
    // Grouping gives each quarter once, and sorting on its earliest start date puts the quarters
    // in calendar order, with the quarter number settling ties. The join leaves out weeks that
    // have no matching calendar row. The query runs once, for the user's own school year, so
    // changing the year in the dialog does not reorder the list.
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT U.KVARTAL, MIN(U.FRA_DATO) AS FORSTE FROM "
                               "EFTERSKOLE_KALENDER_UGER U INNER JOIN EFTERSKOLE_KALENDER K ON "
                               "K.SKOLE_ID = U.SKOLE_ID AND K.SKOLEAR = U.SKOLEAR WHERE "
                               "U.SKOLE_ID = :SKOLE_ID AND U.SKOLEAR = :SKOLEAR AND U.KVARTAL IS "
                               "NOT NULL GROUP BY U.KVARTAL ORDER BY 2, 1"));
    q.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    q.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
    q.execQuery();
    QList<int> kvartaler;
    for (; !q.eof(); q.next())
        kvartaler.append(q.fieldByName(QStringLiteral("KVARTAL")).asInteger());
    cbKvartal->addItems(boarding::KvartalPunkter(kvartaler));
    // Index 0 exists even without course weeks, because KvartalPunkter fills the list up to all
    // four quarters. The first quarter in date order is therefore preselected.
    cbKvartal->setCurrentIndex(0);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Skoleår:"), this), 0, 0);
    grid->addWidget(seSkoleaar, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kvartal:"), this), 1, 0);
    grid->addWidget(cbKvartal, 1, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton *annuller =
        buttons->addButton(QStringLiteral("Annuller"), QDialogButtonBox::RejectRole);
    annuller->setObjectName(QStringLiteral("btnAnnuller"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    setFixedSize(299, 136);
}

int TfrmEfterskoleSUElevStotteUdskrift::SelectedSchoolYear() const
{
    return seSkoleaar->value();
}

int TfrmEfterskoleSUElevStotteUdskrift::SelectedQuarter() const
{
    // The quarter is read from the item's text because its position varies: with the order 3, 4,
    // 1, 2, index 0 means quarter 3.
    return boarding::KvartalAfPunkt(cbKvartal->currentText());
}

bool TEfterskoleKvartalsrapportEksport::Execute()
{
    int skoleaar = 0;
    int kvartal = 0;
    {
        // The inner scope destroys the dialog before the save dialog opens, so its choices are
        // copied to the variables outside.
        TfrmEfterskoleSUElevStotteUdskrift dialog(nullptr);
        if (shell::runModal(dialog) != QDialog::Accepted)
            return false;
        skoleaar = dialog.SelectedSchoolYear();
        kvartal = dialog.SelectedQuarter();
    }
    shell::SaveDialogRequest request;
    // Year 2024 and quarter 3 suggest Kvartalsrapport_2024_3.txt.
    request.fileName = boarding::KvartalsrapportFilnavn(skoleaar, kvartal);
    request.defaultExt = QStringLiteral("txt");
    request.filter = QStringLiteral("*.txt|*.txt");
    const auto choice = SaveDialogs().askSaveFileName(request);
    if (!choice)
        return false;
    // Set only after both dialogs are answered, so the busy cursor covers just the reading and
    // writing.
    shell::BusyCursor busy;
    WriteFile(skoleaar, kvartal, choice->fileName);
    return true;
}

void TEfterskoleKvartalsrapportEksport::WriteFile(int skoleaar, int kvartal,
                                                  const QString &fileName)
{
    TDM &dm = DM();
    // The stored procedure is selected from like a table, and each row's RESULT becomes one line
    // of the file. There is no ORDER BY, so the lines keep the order in which the procedure
    // returns them.
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT RESULT FROM EFTERSKOLE_ELEVSTOTTE_SUM(:SKOLE_ID, :SKOLEAR, "
                               ":KVARTAL)"));
    q.setParam(QStringLiteral("SKOLE_ID"), Bruger().GetAktuelSkoleId());
    q.setParam(QStringLiteral("SKOLEAR"), skoleaar);
    q.setParam(QStringLiteral("KVARTAL"), kvartal);
    q.execQuery();
    QStringList lines;
    for (; !q.eof(); q.next())
        lines.append(q.fieldByName(QStringLiteral("RESULT")).asString());
    q.close();
    WriteExportFile(lines, fileName);
}

void PrintEfterskoleElevstotte(QWidget *mainForm)
{
    int skoleaar = 0;
    int kvartal = 0;
    {
        TfrmEfterskoleSUElevStotteUdskrift dialog(mainForm);
        if (shell::runModal(dialog) != QDialog::Accepted)
            return;
        skoleaar = dialog.SelectedSchoolYear();
        kvartal = dialog.SelectedQuarter();
    }
    // The quarter comes before the school year here, the reverse of WriteFile. Both are int, so
    // the compiler does not catch a swap.
    TEfterskoleSUElevStotteUdskrift::CreateForQuarter(mainForm, DM().pFIBDatabase, kvartal,
                                                      skoleaar)
        ->Print();
}

void DesignEfterskoleElevstotte(QWidget *mainForm)
{
    // The temporary printout object lives only until the end of this statement, so Design has to
    // be done with it when it returns.
    TEfterskoleSUElevStotteUdskrift(mainForm).Design();
}

void PrintElevlisteFrieKostskoler(QWidget *mainForm)
{
    TUdskriftElevlisteFrieKostskoler(mainForm).Print();
}

void DesignElevlisteFrieKostskoler(QWidget *mainForm)
{
    TUdskriftElevlisteFrieKostskoler(mainForm).Design();
}

void RunKvartalsrapportEksport()
{
    // Logged before the dialogs open, so an export the user cancels is logged as well.
    WriteStatsLog(QStringLiteral("Kvatalsrapport"), Bruger().GetAktuelSkoleKode());
    TEfterskoleKvartalsrapportEksport::Execute();
}
