// The classes window's class-list commands: printouts, exports and pupil numbers of the selected
// classes. Entries whose printout or window is not in the program yet are shown disabled.

#include "absence/fremmoede_protokol.h"
#include "classes/choosers.h"
#include "classes/class_commands.h"
#include "classes/class_window.h"
#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "core/dm/dm_common.h"
#include "core/net/country_settings.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "exams/proevebevis_windows.h"
#include "exports/export_window.h"
#include "grades/karakter.h"
#include "grades/karakter_udskrifter.h"
#include "printing/letters/udskrift_post.h"
#include "printing/library/fordeling.h"
#include "printing/library/lister.h"
#include "printing/library/oversigter.h"
#include "pupils/renummerering.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_data.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include "enrolment/udskriv_befordring.h"
#include "exams/proeve_dialogs.h"
#include "printing/library/proevetilmelding.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

// Builds the class list's context menu and carries out its commands on the classes selected in the
// grid. The build step creates the actions once and hangs them on the grid; OpsaetKlasselisteMenu
// then shows or hides them by country, mode and user, so it must run after the build. When
// triggered, a command reads the selection afresh through ValgteKlasser, except the two grid
// exports, which hand over the grid itself. Commands that work on pupils turn the classes into
// pupil ids first, mostly through GetEleverIValgteKlasser, and pass these to a printout or window.
void TfrmKlasser::buildKlasselisteMenu()
{
    // The action pointer is taken by reference, so the call fills the window's member. That member
    // must be set before OpsaetKlasselisteMenu or a connect uses it.
    auto entry = [this](QMenu *menu, QAction *&a, const char *name, const QString &text,
                        void (TfrmKlasser::*handler)() = nullptr) {
        a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        // The inner lambdas copy handler, because entry and its parameters are gone by the time
        // the user triggers the action. Leaving handler out gives a disabled action.
        if (handler)
            connect(a, &QAction::triggered, this, [this, handler] {
                shell::showErrorsOf([this, handler] { (this->*handler)(); });
            });
        else
            a->setEnabled(false); // its printout or window comes with another part of the program
    };
    // This menu is not popped up itself. It owns the submenus and the actions made through it, and
    // its parent, the window, keeps it alive; the grid only borrows the actions further down.
    auto *menu = new QMenu(this);
    pmUdskrifter = new QMenu(QStringLiteral("Udskrifter"), menu);
    pmUdskrifter->setObjectName(QStringLiteral("pmUdskrifter"));
    entry(pmUdskrifter, actKlasseoversigt, "actKlasseoversigt", QStringLiteral("Klasseoversigt"),
          &TfrmKlasser::actKlasseoversigtExecute);
    entry(pmUdskrifter, actBefordring, "actBefordring", QStringLiteral("Befordring.."),
          &TfrmKlasser::actBefordringExecute);
    auto *etiket = pmUdskrifter->addMenu(QStringLiteral("Etiket"));
    etiket->setObjectName(QStringLiteral("pmEtiket"));
    // actEtiketExecute takes a bool, which the handler parameter of entry cannot carry. Both label
    // actions are therefore made without a handler, which leaves them disabled, and are then
    // enabled and connected by hand with false for the pupil and true for the parents.
    entry(etiket, actEtiketElev, "actEtiketElev", QStringLiteral("Elevadresseret..."));
    entry(etiket, actEtiketForaeldre, "actEtiketForaeldre",
          QStringLiteral("Forældreadresseret..."));
    actEtiketElev->setEnabled(true);
    actEtiketForaeldre->setEnabled(true);
    connect(actEtiketElev, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actEtiketExecute(false); }); });
    connect(actEtiketForaeldre, &QAction::triggered, this,
            [this] { shell::showErrorsOf([this] { actEtiketExecute(true); }); });
    entry(pmUdskrifter, actKlasseliste, "actKlasseliste", QStringLiteral("Klasseliste "),
          &TfrmKlasser::actKlasselisteExecute);
    btnUdskrivKlasseliste->setEnabled(true);
    // The button triggers the action instead of calling the method, so both ways in share one
    // handler and its error display. The button must exist before this method runs.
    connect(btnUdskrivKlasseliste, &QPushButton::clicked, actKlasseliste, &QAction::trigger);
    entry(pmUdskrifter, actProevetilmeldingsblanket, "actProevetilmeldingsblanket",
          QStringLiteral("Prøvetilmeldingsblanket"),
          &TfrmKlasser::actProevetilmeldingsblanketExecute);
    entry(pmUdskrifter, actHoldfordeling, "actHoldfordeling",
          QStringLiteral("Holdfordeling pr. klasse"), &TfrmKlasser::actHoldfordelingExecute);
    entry(pmUdskrifter, actProevefordeling, "actProevefordeling",
          QStringLiteral("Prøvefordeling pr. klasse"), &TfrmKlasser::actProevefordelingExecute);
    // Kept in a member because OpsaetKlasselisteMenu hides the separator by a flag of its own,
    // apart from the grade entries below it.
    sepKarakterer = pmUdskrifter->addSeparator();
    entry(pmUdskrifter, actAfgangsbevis, "actAfgangsbevis", QStringLiteral("Afgangsbevis"),
          &TfrmKlasser::actAfgangsbevisExecute);
    entry(pmUdskrifter, actProevebevis, "actProevebevis", QStringLiteral("Prøvebevis"),
          &TfrmKlasser::actProevebevisExecute);
    entry(pmUdskrifter, actBilagTilProevebeviset, "actBilagTilProevebeviset",
          QStringLiteral("Bilag til prøvebeviset"), &TfrmKlasser::actBilagTilProevebevisetExecute);
    entry(pmUdskrifter, actKarakterblad, "actKarakterblad", QStringLiteral("Karakterblad"),
          &TfrmKlasser::actKarakterbladExecute);
    entry(pmUdskrifter, actKarakterprotokol, "actKarakterprotokol",
          QStringLiteral("Karakterprotokol"), &TfrmKlasser::actKarakterprotokolExecute);
    entry(pmUdskrifter, actProeveprotokol, "actProeveprotokol", QStringLiteral("Prøveprotokol"),
          &TfrmKlasser::actProeveprotokolExecute);
    entry(pmUdskrifter, actStandpunktsprotokol, "actStandpunktsprotokol",
          QStringLiteral("Standpunktsprotokol"), &TfrmKlasser::actStandpunktsprotokolExecute);
    entry(pmUdskrifter, actFremmoedeprotokol, "actFremmoedeprotokol",
          QStringLiteral("Fremmødeprotokol"), &TfrmKlasser::actFremmoedeprotokolExecute);

    entry(menu, actRenummerer, "actRenummerer", QStringLiteral("Renummerer.."),
          &TfrmKlasser::actRenummererExecute);
    entry(menu, actFjernElevnumre, "actFjernElevnumre", QStringLiteral("Fjern elevnumre"),
          &TfrmKlasser::actFjernElevnumreExecute);
    auto *eksport = new QMenu(QStringLiteral("Eksport"), menu);
    eksport->setObjectName(QStringLiteral("pmEksport"));
    entry(eksport, actEksporterTilSkoleformater, "actEksporterTilSkoleformater",
          QStringLiteral("Eksporter til skoleformater"),
          &TfrmKlasser::actEksporterTilSkoleformaterExecute);
    entry(menu, actEksporterAlle, "actEksporterAlle", QStringLiteral("Eksporter alle poster"),
          &TfrmKlasser::actEksporterAlleExecute);
    entry(menu, actEksporterValgte, "actEksporterValgte", QStringLiteral("Eksport valgte poster"),
          &TfrmKlasser::actEksporterValgteExecute);

    // Each call makes a new separator, owned by the window. The one used below parts these
    // commands from actions the grid may already have.
    auto separator = [this] {
        auto *s = new QAction(this);
        s->setSeparator(true);
        return s;
    };
    // The grid shows its own action list as the context menu, so the submenus go in through their
    // menuAction. The order here is the order on screen, whatever order the entries were created
    // in.
    cxgKlasser->addActions({separator(), pmUdskrifter->menuAction(), actRenummerer,
                            actFjernElevnumre, eksport->menuAction(), actEksporterAlle,
                            actEksporterValgte});
}

// Collects the facts about country, mode and user, lets KlasselisteMenuVisning decide, and copies
// the answer to the actions. Only visibility changes here, not whether an action is enabled. A new
// entry that depends on these facts needs both a flag in the result and a line here.
void TfrmKlasser::OpsaetKlasselisteMenu()
{
    TKlasselisteMenuInput in;
    in.Groenland = CountrySettings().IsGreenland();
    in.EksterntMode = EksterntMode;
    // True only for a user whose school is an administration and only outside external mode. The
    // pointer is tested first, so a user without a school gives false.
    in.Placering = Bruger().Skole && Bruger().Skole->Forvaltning && !EksterntMode;
    in.Skoleaar = Bruger().Skoleaar;
    in.FravaersRet = Bruger().HasRight(2);
    // Asks for the absence type of grade 0. Without a school the type is 1, the same fallback
    // actFremmoedeprotokolExecute uses, and the two should stay alike.
    in.FravaersTypeTrin0 =
        Bruger().Skole ? Bruger().Skole->FravaerIndstillinger.GetFravaerType(0) : 1;
    const TKlasselisteMenuVisning v = KlasselisteMenuVisning(in);
    actBefordring->setVisible(v.Befordring);
    actProevetilmeldingsblanket->setVisible(v.Proevetilmeldingsblanket);
    sepKarakterer->setVisible(v.KaraktererSeparator);
    actAfgangsbevis->setVisible(v.Afgangsbevis);
    actProevebevis->setVisible(v.Proevebevis);
    actBilagTilProevebeviset->setVisible(v.BilagTilProevebeviset);
    actKarakterblad->setVisible(v.Karakterblad);
    actKarakterprotokol->setVisible(v.Karakterprotokol);
    actProeveprotokol->setVisible(v.Proeveprotokol);
    actStandpunktsprotokol->setVisible(v.Standpunktsprotokol);
    actFremmoedeprotokol->setVisible(v.Fremmoedeprotokol);
    btnUdskrivKlasseliste->setVisible(v.UdskrivKlasselisteKnap);
    // The policy switches the whole menu: with NoContextMenu the actions stay on the grid, but a
    // right click no longer lists them.
    cxgKlasser->setContextMenuPolicy(v.Kontekstmenu ? Qt::ActionsContextMenu : Qt::NoContextMenu);
}

// Builds a snapshot of the selected rows, in the order the grid gives them. The row numbers are
// source rows, which value and displayText expect here. No selection gives an empty list, which
// callers must handle.
QList<TValgtKlasse> TfrmKlasser::ValgteKlasser() const
{
    QList<TValgtKlasse> klasser;
    const int elevtal = cxgKlasser->columnOfField(QStringLiteral("ELEVTAL"));
    for (int row : cxgKlasser->selectedSourceRows()) {
        TValgtKlasse k;
        k.Id = cxgKlasser->value(row, QStringLiteral("ID")).toInt();
        k.Betegnelse = cxgKlasser->value(row, QStringLiteral("BETEGNELSE")).toString();
        // Takes the text as the grid displays it, not the raw field value, so this needs the
        // column index instead of the field name.
        k.AntalElever = cxgKlasser->displayText(row, elevtal);
        const QVariant trin = cxgKlasser->value(row, QStringLiteral("KLASSETRIN"));
        // A null grade must not go through toInt, which would turn it into 0 and make it look like
        // a real grade 0. The field keeps its initial value instead.
        if (trin.isValid() && !trin.isNull())
            k.Klassetrin = trin.toInt();
        klasser << k;
    }
    return klasser;
}

// Finds the pupils of the selected classes as of the user's work date, using the shared read
// transaction. The lookup runs anew on every call, so callers keep the result in a variable when
// they need it more than once.
QStringList TfrmKlasser::GetEleverIValgteKlasser() const
{
    QStringList ids;
    for (const TValgtKlasse &k : ValgteKlasser())
        ids << QString::number(k.Id);
    return GetEleverIKlasser(DM().pFIBDatabase, DM().pFIBTransactionRead, ids,
                             Bruger().Arbejdsdato);
}

void TfrmKlasser::actRenummererExecute()
{
    TFormRenummerering dialog(this, DM().pFIBDatabase);
    for (const TValgtKlasse &k : ValgteKlasser())
        dialog.ClassIds << k.Id;
    // The ids must be in the dialog before it runs; with none selected it is not opened at all.
    if (!dialog.ClassIds.isEmpty())
        shell::runModal(dialog);
}

void TfrmKlasser::actFjernElevnumreExecute()
{
    // The question comes before the selection is read, so the classes affected are those selected
    // once the user has answered.
    if (!Dialogs().confirm(FjernElevnumreSpoergsmaal(), QStringLiteral("Bekræft")))
        return;
    QStringList ids;
    for (const TValgtKlasse &k : ValgteKlasser())
        ids << QString::number(k.Id);
    if (ids.isEmpty())
        return;
    // Its own transaction: committing it must not commit a pending edit of the shown class.
    db::Transaction write(DM().pFIBDatabase);
    db::TransactionGuard guard(write);
    FjernElevnumre(DM().pFIBDatabase, write, ids);
    // Reached only when FjernElevnumre returns normally; an exception leaves the method without
    // this commit.
    guard.commit();
}

void TfrmKlasser::actEksporterTilSkoleformaterExecute()
{
    if (ValgteKlasser().isEmpty())
        return;
    const QStringList elever = GetEleverIValgteKlasser();
    // Lives until the method returns, so the export must be finished with IBDElever by then.
    TPupilPrintData printData(DM());
    ShowEksportForPupils(this, elever, printData.IBDElever);
}

void TfrmKlasser::actAfgangsbevisExecute()
{
    const QStringList elever = GetEleverIValgteKlasser();
    // The lambda borrows elever by reference, so it has to run before this method returns.
    if (!elever.isEmpty())
        WithKarakter([&](TKarakter &k) { k.ShowAfgangsbevisUdskriv(this, elever); });
}

void TfrmKlasser::actProevebevisExecute()
{
    const QStringList elever = GetEleverIValgteKlasser();
    if (!elever.isEmpty())
        ShowProevebevisUdskriv(this, Bruger(), elever);
}

// Shared path of the five grade printouts below: it finds the pupils once, stops silently when
// there are none, and otherwise lends Print a TKarakterUdskrifter. Print should not keep the
// reference after the call.
void TfrmKlasser::printKarakterUdskrift(
    const std::function<void(TKarakterUdskrifter &, const QStringList &)> &Print)
{
    const QStringList elever = GetEleverIValgteKlasser();
    if (!elever.isEmpty())
        WithKarakterUdskrifter([&](TKarakterUdskrifter &u) { Print(u, elever); });
}

void TfrmKlasser::actBilagTilProevebevisetExecute()
{
    printKarakterUdskrift(
        [](TKarakterUdskrifter &u, const QStringList &ids) { u.PrintAfgangsbevisBilag(ids); });
}

void TfrmKlasser::actKarakterbladExecute()
{
    printKarakterUdskrift(
        [](TKarakterUdskrifter &u, const QStringList &ids) { u.PrintKarakterblad(ids); });
}

void TfrmKlasser::actKarakterprotokolExecute()
{
    printKarakterUdskrift(
        [](TKarakterUdskrifter &u, const QStringList &ids) { u.PrintElevUdskrift(ids, 1); });
}

void TfrmKlasser::actProeveprotokolExecute()
{
    printKarakterUdskrift(
        [](TKarakterUdskrifter &u, const QStringList &ids) { u.PrintProeveprotokol(ids); });
}

void TfrmKlasser::actStandpunktsprotokolExecute()
{
    printKarakterUdskrift([](TKarakterUdskrifter &u, const QStringList &ids) {
        // Passes the same work date that GetEleverIValgteKlasser used to pick the pupils, so the
        // pupils and the printout agree on the day.
        u.PrintStandpunktsprotokol(ids, Bruger().Arbejdsdato);
    });
}

void TfrmKlasser::actKlasseoversigtExecute()
{
    const TKlasseUdskrift u = KlasseoversigtUdskrift(ValgteKlasser());
    // Message and printing are decided separately: a text may be shown and the printout still
    // follow. The ids printed are those in the result, not the raw selection.
    if (!u.Besked.isEmpty())
        Dialogs().showMessage(u.Besked, windowTitle(), shell::MessageKind::Information);
    if (u.Udskriv)
        PrintKlasseoversigt(this, SkoleId ? SkoleId : Bruger().GetAktuelSkoleId(), u.Ids);
}

void TfrmKlasser::actKlasselisteExecute()
{
    // Follows the same pattern as actKlasseoversigtExecute, with the rules for class lists
    // deciding on message, printing and ids.
    const TKlasseUdskrift u = KlasselisteUdskrift(ValgteKlasser());
    if (!u.Besked.isEmpty())
        Dialogs().showMessage(u.Besked, windowTitle(), shell::MessageKind::Information);
    if (u.Udskriv)
        PrintKlasselister(this, QStringLiteral("KLASSELISTE"), u.Ids, 0, 0, 0, SkoleId);
}

void TfrmKlasser::actFremmoedeprotokolExecute()
{
    const QList<TValgtKlasse> klasser = ValgteKlasser();
    if (klasser.isEmpty())
        return;
    // The rules get a function instead of one value, since the selected classes can be in
    // different grades and the absence type is looked up by grade.
    const TKlasseUdskrift u = FremmoedeprotokolUdskrift(klasser, [](int trin) {
        return Bruger().Skole ? int(Bruger().Skole->FravaerIndstillinger.GetFravaerType(trin)) : 1;
    });
    if (!u.Besked.isEmpty())
        Dialogs().showMessage(u.Besked, windowTitle(), shell::MessageKind::Information);
    TfrmValgMaanedISkoleaar dialog(this);
    // The work date must be set before the dialog is run. Cancelling it ends the command without a
    // printout.
    dialog.SetArbejdsdato(Bruger().Arbejdsdato);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return;
    PrintFremmoedeprotokol(this, dialog.ValgteMaaneder, u.Ids);
}

void TfrmKlasser::actProevetilmeldingsblanketExecute()
{
    bool dansk = false, matematik = false, skolens = false, egen = false;
    // Fills the four flags, which are passed on to the forms in the same order. A false answer
    // stops before the selection is read.
    if (!AskComputerBrug(dansk, matematik, skolens, egen, this))
        return;
    const QList<TValgtKlasse> klasser = ValgteKlasser();
    if (klasser.isEmpty())
        return;
    QStringList ids;
    for (const TValgtKlasse &k : klasser)
        ids << QString::number(k.Id);
    // Uses its own pupil lookup instead of GetEleverIValgteKlasser, but with the same read
    // transaction and work date.
    const QStringList elever = GetProevetilmeldingElever(
        DM().pFIBDatabase, DM().pFIBTransactionRead, ids, Bruger().Arbejdsdato);
    PrintProevetilmeldingsblanketter(elever, dansk, matematik, skolens, egen, nullptr);
}

void TfrmKlasser::actHoldfordelingExecute()
{
    const QList<TValgtKlasse> klasser = ValgteKlasser();
    if (klasser.isEmpty())
        return;
    TfrmVaelgHold dialog(this);
    // School and school year must be set before the dialog runs. The school falls back to the
    // user's current one when SkoleId is 0, as in actKlasseoversigtExecute.
    dialog.SetSkoleId(SkoleId ? SkoleId : Bruger().GetAktuelSkoleId());
    dialog.SetSkoleaar(Bruger().Skoleaar);
    if (shell::runModal(dialog) != QDialog::Accepted)
        return;
    QStringList ids;
    for (const TValgtKlasse &k : klasser)
        ids << QString::number(k.Id);
    PrintHoldfordelingPrKlasse(this, ids, dialog.ValgteHoldIds);
}

void TfrmKlasser::actProevefordelingExecute()
{
    const QList<TValgtKlasse> klasser = ValgteKlasser();
    // An empty selection is told to the user here, while actHoldfordelingExecute just returns.
    if (klasser.isEmpty()) {
        Dialogs().showMessage(QStringLiteral("Der er ikke valgt nogen klasse(r) at generere "
                                             "udskrift fra."),
                              windowTitle(), shell::MessageKind::Information);
        return;
    }
    QStringList ids;
    for (const TValgtKlasse &k : klasser)
        ids << QString::number(k.Id);
    PrintProevefordelingPrKlasse(this, ids);
}

void TfrmKlasser::actBefordringExecute()
{
    // This window takes the class ids as numbers, not as the strings the database lookups use.
    QList<int> ids;
    for (const TValgtKlasse &k : ValgteKlasser())
        ids << k.Id;
    if (!ids.isEmpty())
        ShowUdskrivBefordring(this, true, ids);
}

void TfrmKlasser::actEtiketExecute(bool TilForaeldre)
{
    if (ValgteKlasser().isEmpty())
        return;
    // Must be a named variable: it then lives to the end of the method and spans both the pupil
    // lookup and the printing. An unnamed temporary would be gone after its own statement.
    const TStatusBarMessageScope status(QStringLiteral("Forbereder udskrift"));
    PrintEtiketter(this, GetEleverIValgteKlasser(), TilForaeldre);
}

void TfrmKlasser::actEksporterAlleExecute()
{
    // False exports every record, true in the method below only the selected ones; the grid itself
    // is handed over, so ValgteKlasser plays no part.
    ExportGrid(false, *cxgKlasser);
}

void TfrmKlasser::actEksporterValgteExecute()
{
    ExportGrid(true, *cxgKlasser);
}
