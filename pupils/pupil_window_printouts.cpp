// The pupil window's printouts, messages and exports: which pupils each command hands on, and the
// checks and records the window makes itself.

#include "classes/hold_service.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/log/log_format.h"
#include "core/mail/mail_rules.h"
#include "core/net/country_settings.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "exams/proevebevis_windows.h"
#include "exports/export_window.h"
#include "grades/gl_elevkaraktere.h"
#include "grades/gl_karakter_udskrifter.h"
#include "grades/gl_standpunktsprotokol.h"
#include "grades/karakter.h"
#include "grades/karakter_udskrifter.h"
#include "printing/letters/brevflet_form.h"
#include "printing/letters/udskrift_post.h"
#include "printing/letters/udskriv_hold.h"
#include "printing/library/lister.h"
#include "printing/library/stamkort.h"
#include "printing/library/udskrift_tiltag.h"
#include "pupils/pupil_sets.h"
#include "pupils/pupil_window.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/mail/send_email_window.h"
#include "shell/sms/send_sms_window.h"

#include <QAction>
#include <QMenu>

namespace {

// Stored as UTF-8 bytes, so each use decodes it with QString::fromUtf8. It is shown by the three
// commands that print from the loaded pupil list rather than from the marked rows.
const char *const IngenEleverAtPrinte = "Der er ingen elever at printe";

// Without a school on the user the answer is false, so such a user gets the ordinary printouts.
bool printoutSchoolIsAdministration()
{
    const TSkole *skole = Bruger().Skole.get();
    return skole && skole->Forvaltning;
}

} // namespace

// An empty result is left to the caller. The letters and labels return silently, the SMS command
// shows an error, and the e-mail command passes the empty text on.
QStringList TFPupils::SelectedPupilIds() const
{
    return SelectedIdsInGridOrder(*cxgEleverdbtv);
}

// Needs the window's actions and the grade menu to exist already, since both are looked up by
// object name. It should run once per window: a second run would connect the lambdas again, and
// one click would then carry out the command twice.
void TFPupils::wirePrintoutCommands()
{
    // The name has to match the action's object name exactly; a debug build stops at the assertion
    // otherwise. The command is moved into the connected lambda, which owns it from then on, and
    // showErrorsOf wraps every call so that the commands need no error handling of their own.
    const auto run = [this](const char *Name, std::function<void()> Command) {
        QAction *item = findChild<QAction *>(QLatin1String(Name));
        Q_ASSERT(item);
        item->setEnabled(true);
        connect(item, &QAction::triggered, this,
                [Command = std::move(Command)] { shell::showErrorsOf(Command); });
    };
    run("miKlasseliste", [this] { miKlasselisteClick(); });
    run("miUdskrivKlasseliste", [this] { miKlasselisteClick(); });
    run("miForvKlasseliste", [this] { miForvKlasselisteClick(); });
    run("miForvPersonliste", [this] { miForvPersonlisteClick(); });
    run("miPersonliste", [this] { miPersonlisteClick(); });
    run("miStamkort", [this] {
        const QStringList ids = SelectedPupilIds();
        if (ids.isEmpty())
            return;
        // The scope object has a name so that it lives until the lambda returns. An unnamed
        // temporary would be destroyed before the printing started.
        const TStatusBarMessageScope status(QStringLiteral("Forbereder udskrift"));
        PrintStamkort(this, ids);
    });
    // One body serves both the pupil's and the parents' letter. It holds nothing but the window
    // pointer, so the two commands below can each keep their own copy.
    const auto letter = [this](bool TilForaeldre) {
        const QStringList ids = SelectedPupilIds();
        if (ids.isEmpty())
            return;
        const TStatusBarMessageScope status(QStringLiteral("Forbereder udskrift"));
        ShowUdskrivHold(this, ids, TilForaeldre);
    };
    run("miBrevElev", [letter] { letter(false); });
    run("miBrevForaeldre", [letter] { letter(true); });
    // Built like the letter command, but the printout is created for the ids and printed in one
    // expression, so nothing is kept after the click.
    const auto label = [this](bool TilForaeldre) {
        const QStringList ids = SelectedPupilIds();
        if (ids.isEmpty())
            return;
        const TStatusBarMessageScope status(QStringLiteral("Forbereder udskrift"));
        TUdskriftPost::CreateForPersons<TUdskriftEtiket>(this, ids, TilForaeldre)->Print();
    };
    run("miEtiketElev", [label] { label(false); });
    run("miEtiketForaeldre", [label] { label(true); });
    run("miSoeskendeliste", [this] {
        const QStringList ids = SelectedPupilIds();
        if (ids.isEmpty())
            return;
        const TStatusBarMessageScope status(QStringLiteral("Forbereder udskrift"));
        PrintSoeskendeliste(this, ids);
    });

    // The grade items stand by caption in "Prøve og Karakter".
    const auto gradeItem = [this](const char *Caption, std::function<void()> Command) {
        // The comparison is exact, including any mnemonic sign in the menu text, and a caption
        // that matches nothing is passed over without a message. The loop does not stop at the
        // first hit, so two items with the same caption would both be connected; that is why the
        // command is copied here and not moved.
        for (QAction *item : findChild<QMenu *>(QStringLiteral("miProeveOgKarakter"))->actions())
            if (item->text() == QString::fromUtf8(Caption)) {
                item->setEnabled(true);
                connect(item, &QAction::triggered, this,
                        [Command] { shell::showErrorsOf(Command); });
            }
    };
    using GradePrint = std::function<void(TKarakterUdskrifter &, const QStringList &)>;
    // Wraps a print call in PrintGrades. The marked pupils are therefore collected at the click
    // and not when the menu is wired.
    const auto grades = [this, gradeItem](const char *Caption, GradePrint Print) {
        gradeItem(Caption, [this, Print] { PrintGrades(Print); });
    };
    grades("Karakterblad",
           [](TKarakterUdskrifter &u, const QStringList &ids) { u.PrintKarakterblad(ids); });
    grades("Karakterprotokol",
           [](TKarakterUdskrifter &u, const QStringList &ids) { u.PrintElevUdskrift(ids, 1); });
    grades("Prøveprotokol",
           [](TKarakterUdskrifter &u, const QStringList &ids) { u.PrintProeveprotokol(ids); });
    // The working date is read inside the lambda, so a date changed after the window opened is the
    // one that gets printed.
    grades("Standpunktsprotokol", [](TKarakterUdskrifter &u, const QStringList &ids) {
        u.PrintStandpunktsprotokol(ids, Bruger().Arbejdsdato);
    });
    grades("Terminsprøveprotokol", [](TKarakterUdskrifter &u, const QStringList &ids) {
        u.PrintTerminsproeveprotokol(ids, Bruger().Arbejdsdato);
    });
    // The Greenland printouts take the grade list as it stands; they say themselves when it is
    // empty.
    const auto selectedGradeList = [this] { return GradeListIds(GradeList(*cxgEleverdbtv, true)); };
    gradeItem("Karakterblad ældsterinnet", [this, selectedGradeList] {
        PrintGLKarakterbladAeldstetrinnet(this, selectedGradeList());
    });
    gradeItem("Standpunkts- og prøveprotokol", [this, selectedGradeList] {
        PrintGLStandpunktsOgProeveprotokol(this, selectedGradeList());
    });
    run("miAfgangsbevisGL",
        [this, selectedGradeList] { PrintGLAfgangsbevis(this, selectedGradeList(), 10); });
    run("miBilagProevebevis", [this] {
        // Passes through PrintGrades like the caption items, so an empty grade list ends the
        // command before anything is printed.
        PrintGrades(
            [](TKarakterUdskrifter &u, const QStringList &ids) { u.PrintAfgangsbevisBilag(ids); });
    });
    // Unlike the Greenland printouts, this window is not opened for an empty list, so the check is
    // made here.
    run("miProevebevis", [this, selectedGradeList] {
        const QStringList ids = selectedGradeList();
        if (!ids.isEmpty())
            ShowProevebevisUdskriv(this, Bruger(), ids);
    });
    run("miAfgangsbevisDK", [this, selectedGradeList] {
        const QStringList ids = selectedGradeList();
        // The inner lambda borrows ids by reference, so it has to run before this command returns.
        if (!ids.isEmpty())
            WithKarakter([&](TKarakter &k) { k.ShowAfgangsbevisUdskriv(this, ids); });
    });
    run("miKarakterer", [this] { ShowPupilGrades(); });
    run("miTiltagDansk2", [this] { PrintTiltagDetaljeret(1); });
    run("miTiltagModtage", [this] { PrintTiltagDetaljeret(2); });
    run("miTiltagSpecial", [this] { PrintTiltagDetaljeret(3); });

    run("miEmailElever", [this] { SendEmailToPersons(SelectedPupilIds().join(u','), this); });
    run("miEmailRelationer", [this] {
        // The ids go to the window as text and the names as a separate list. Both are empty when
        // no pupil is marked, and the window is still asked to open.
        const auto [relationer, navne] = CollectRelationIds();
        SendEmailToRelations(relationer, this, navne);
    });
    run("miSMSElever", [this] {
        const QString ids = SelectedPupilIds().join(u',');
        if (ids.isEmpty()) {
            Dialogs().error(QStringLiteral("Der er ikke valgt nogen elever!"),
                            QStringLiteral("Fejl"));
            return;
        }
        ShowSendSMS(this, ids);
    });
    // Only the ids are needed here, so the names are dropped. An empty text covers both no marked
    // pupil and marked pupils without relations, and in either case nothing opens.
    run("miSMSRelationer", [this] {
        const QString relationer = CollectRelationIds().first;
        if (!relationer.isEmpty())
            ShowSendSMS(this, relationer);
    });
    run("miBrevflet", [this] {
        const QStringList ids = SelectedPupilIds();
        if (!ids.isEmpty())
            ShowBrevflet(this, ids);
    });
    run("miEksporter", [this] {
        const QStringList ids = SelectedPupilIds();
        if (!ids.isEmpty())
            ShowEksportForPupils(this, ids, printData->IBDElever);
    });
}

// The marked rows play no part: the loaded list is only tested for being empty, and the printout
// is given the class id, so the whole class is printed.
void TFPupils::miKlasselisteClick()
{
    if (DataSetIds(*srcPupils).isEmpty()) {
        Dialogs().information(QString::fromUtf8(IngenEleverAtPrinte));
        return;
    }
    // The second category value is the class id only when the first one is 5, so the check below
    // has to pass before this number is used.
    const int holdId = CategoryParam(2);
    // Only a class node prints; a year group or a school prints nothing.
    if (CategoryParam(1) != 5 || holdId == -1 || printoutSchoolIsAdministration())
        return;
    // The school is looked up from the class, so the list follows the class's own school whichever
    // school the user works in.
    const int skoleId = THoldService(&DM().pFIBDatabase).GetSkoleId(holdId);
    PrintKlasselister(this, QStringLiteral("KLASSELISTE"), {QString::number(holdId)}, 0, 0, 0,
                      skoleId);
}

// Prints every pupil in the loaded list, whether marked or not.
void TFPupils::miForvKlasselisteClick()
{
    const QString ids = DataSetIdsCommaText(*srcPupils);
    if (ids.isEmpty()) {
        Dialogs().information(QString::fromUtf8(IngenEleverAtPrinte));
        return;
    }
    PrintForvaltningsklasseliste(this, ids, QStringLiteral("KLASSELISTE"));
}

void TFPupils::miForvPersonlisteClick()
{
    const QString ids = DataSetIdsCommaText(*srcPupils);
    if (ids.isEmpty()) {
        Dialogs().information(QString::fromUtf8(IngenEleverAtPrinte));
        return;
    }
    // The same printout serves two lists, and only the title tells them apart: category 2 gives
    // OBSLISTE, any other node gives PERSONLISTE.
    PrintForvaltningsklasseliste(this, ids,
                                 CategoryParam(1) == 2 ? QStringLiteral("OBSLISTE")
                                                       : QStringLiteral("PERSONLISTE"));
}

// Works on the marked rows, unlike the class lists above. The administration branch comes first,
// so the message about an empty selection belongs to the ordinary school's list.
void TFPupils::miPersonlisteClick()
{
    const QString ids = SelectedPupilIds().join(u',');
    if (printoutSchoolIsAdministration()) {
        PrintForvaltningsklasseliste(this, ids, QStringLiteral("PERSONLISTE"));
        return;
    }
    if (ids.isEmpty()) {
        Dialogs().information(QStringLiteral("Ingen elever er valgt til udskriften"),
                              QStringLiteral("Udskrift"));
        return;
    }
    PrintPersonliste(this, ids, 0, 0, 1, -1);
}

// The shared frame for the grade printouts: it collects the grade list from the marked rows, stops
// silently when that is empty, and lends Print a TKarakterUdskrifter for the length of the call.
// Print must not keep the reference.
void TFPupils::PrintGrades(
    const std::function<void(TKarakterUdskrifter &, const QStringList &)> &Print)
{
    const QStringList ids = GradeListIds(GradeList(*cxgEleverdbtv, true));
    if (ids.isEmpty())
        return;
    WithKarakterUdskrifter([&](TKarakterUdskrifter &u) { Print(u, ids); });
}

// Needs both a current pupil and a non-empty grade list. The pupil decides whose grades open
// first, while the list goes along as the set to work through; for Greenland it is passed as text
// with one id per line, so 4 and 9 become "4\r\n9".
void TFPupils::ShowPupilGrades()
{
    const int id = CurrentPupilId();
    const QStringList ids = GradeListIds(GradeList(*cxgEleverdbtv, false));
    if (id <= 0 || ids.isEmpty())
        return;
    if (CountrySettings().IsGreenland()) {
        ShowGLElevkaraktereForListe(ids.join(QStringLiteral("\r\n")), id, this);
        return;
    }
    WithKarakter([&](TKarakter &k) { k.ShowKaraktererForPerson(this, id, ids); });
}

void TFPupils::PrintTiltagDetaljeret(int Kind)
{
    const QList<int> rows = cxgEleverdbtv->selectedSourceRows();
    if (rows.isEmpty())
        return;
    QStringList cprNumre;
    // Walks the rows in the order shown and keeps the marked ones. With source rows 5 and 2 marked
    // and a view order of 2, 7, 5, the numbers come out for row 2 and then row 5.
    for (const int row : cxgEleverdbtv->sourceRowsInViewOrder())
        if (rows.contains(row))
            cprNumre << cxgEleverdbtv->value(row, QStringLiteral("CPRNR")).toString();
    // The access is recorded before the printout is made. When no record is created, the printout
    // still goes ahead.
    if (auto record = CreateParagraf19Log(
            QStringLiteral("Udskrift af Tiltag detaljeret(%1)").arg(TiltagKindText(Kind)))) {
        record->AddPersons(cprNumre);
        record->SetAccessKind(1);
        // The record is given away here, so persons and access kind have to be set before this
        // line.
        LogRepository.SendParagraf19Log(std::move(record));
    }
    TUdskriftTiltag udskrift(this);
    udskrift.TiltagType = quint8(Kind);
    udskrift.SetPersonIds(SelectedPupilIds().join(u','));
    udskrift.Print();
}

// Returns the relation ids as text first and their names second, the reverse of the order in which
// the collecting call fills them. With no pupil marked the database is not asked and both stay
// empty.
std::pair<QString, QStringList> TFPupils::CollectRelationIds()
{
    QStringList navne;
    QString relationer;
    const QString ids = SelectedPupilIds().join(u',');
    if (!ids.isEmpty())
        CollectRelationsForEmail(DM().pFIBDatabase, DM().pFIBTransactionRead, ids, navne,
                                 relationer);
    return {relationer, navne};
}
