// The pupil window's enrolment and unenrolment: the transfer wizard, or the mass move in an
// administration.

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/log/log_format.h"
#include "core/user/bruger.h"
#include "pupils/mass_move.h"
#include "pupils/pupil_window.h"
#include "pupils/transfer_wizard.h"
#include "shell/dialog_service.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"

#include <QPushButton>

namespace {

// A user without a school counts as not being in an administration and gets the wizard.
bool transferForvaltning()
{
    return Bruger().Skole && Bruger().Skole->Forvaltning;
}

} // namespace

// Enrolling needs a class node, category 5, while unenrolling needs at least one marked pupil. The
// two click handlers test the same conditions again and do not rely on the button state.
void TFPupils::UpdateTransferButtons()
{
    btnIndskrivElev->setEnabled(CategoryParam(1) == 5);
    btnUdmeldElev->setEnabled(!cxgEleverdbtv->selectedIds().isEmpty());
}

void TFPupils::btnIndskrivElevClick()
{
    if (CategoryParam(1) != 5) {
        Dialogs().information(QStringLiteral("Der er ikke valgt en klasse til indmelding. Vælg "
                                             "først en klasse i elevvinduet."),
                              QStringLiteral("Indmelding"));
        return;
    }
    indskrivIKlasse(CategoryParam(2), true);
}

// Used for both kinds of enrolment. MedHovedskole asks for the class's school to be looked up when
// the user works in a main school; the administration passes false.
void TFPupils::indskrivIKlasse(int KlasseId, bool MedHovedskole)
{
    TOverfoerElev wizard(this, TOverfoerElev::Indskriv);
    wizard.SetKlasseId(KlasseId);
    // Set first, so that -1 stands unless the lookup below finds a school and a school year for
    // the class.
    wizard.SetKlasseSkoleId(-1);
    if (MedHovedskole && Bruger().Skole && Bruger().Skole->Hovedskole) {
        db::Query q(&DM().pFIBDatabase, &DM().pFIBTransactionRead,
                    QStringLiteral("SELECT H.SKOLEID, SA.ID AS SKOLEAAR_ID FROM THOLD H INNER JOIN "
                                   "TSKOLEAR SA ON SA.SKOLEID = H.SKOLEID WHERE H.ID = :KLASSE_ID "
                                   "AND SA.SKOLEAR = :SKOLEAAR"));
        q.setParam(QStringLiteral("KLASSE_ID"), KlasseId);
        // The year is found from the working date and matched on the class's own school, so the id
        // belongs to that school and not to the user's.
        q.setParam(QStringLiteral("SKOLEAAR"), SchoolYearOf(Bruger().Arbejdsdato));
        q.execQuery();
        if (!q.eof()) {
            wizard.SetKlasseSkoleId(q.fieldByName(QStringLiteral("SKOLEID")).asInteger());
            wizard.SetKlasseSkoleaarId(q.fieldByName(QStringLiteral("SKOLEAAR_ID")).asInteger());
        }
        q.close();
    }
    shell::runModal(wizard);
    // Read whatever the dialog's outcome was. The list is reloaded before the new pupil is sought,
    // because the old rows do not hold that person yet.
    const int personId = wizard.PersonId();
    ReloadPupilsKeepSelection();
    if (personId > 0)
        cxgEleverdbtv->locateId(personId);
    UpdateTotals();
}

// The administration enrols into a school that does not use the program itself: into the class
// chosen, or into the school's standard class of the current school year.
void TFPupils::miIndskrivElevClick()
{
    // Stays 0 for a node that is neither a class nor a school, and then no wizard opens.
    int klasseId = 0;
    if (CategoryParam(1) == 5) {
        klasseId = CategoryParam(2);
    } else if (CategoryParam(1) == 4) {
        // Both lookups share this write transaction one after the other. The inner block ends the
        // first guard after its commit, before the second guard takes the same transaction.
        db::Transaction tr(DM().pFIBDatabase, db::Transaction::writeParams);
        int skoleaarId = 0;
        {
            db::TransactionGuard guard(tr);
            db::Query q(&DM().pFIBDatabase, &tr,
                        QStringLiteral("SELECT ID FROM SP_HENT_SKOLEAR(:SKOLEAR, :SKOLEID)"));
            q.setParam(QStringLiteral("SKOLEAR"), Bruger().Skoleaar);
            q.setParam(QStringLiteral("SKOLEID"), CategoryParam(2));
            q.execQuery();
            skoleaarId = q.fieldByName(QStringLiteral("ID")).asInteger();
            q.close();
            guard.commit();
        }
        db::TransactionGuard guard(tr);
        db::Query q(&DM().pFIBDatabase, &tr,
                    QStringLiteral("SELECT ID FROM SP_HENT_KLASSE_GENERIC(:SKOLEARID, NULL, 1, "
                                   "NULL,  NULL, NULL)"));
        q.setParam(QStringLiteral("SKOLEARID"), skoleaarId);
        q.execQuery();
        // No row gives 0, which the check at the end treats as no class to enrol into.
        klasseId = q.eof() ? 0 : q.fieldByName(QStringLiteral("ID")).asInteger();
        q.close();
        guard.commit();
    }
    if (klasseId > 0)
        indskrivIKlasse(klasseId, false);
}

void TFPupils::btnUdmeldElevClick()
{
    if (pSearch->isVisible()) {
        Dialogs().information(QStringLiteral("Du kan ikke udmelde en elev gennem et "
                                             "søgeresultat.\rFind eleven i den rette klasse og "
                                             "udmeld eleven igennem denne."),
                              QStringLiteral("Udmelding"));
        return;
    }
    if (cxgEleverdbtv->selectedIds().isEmpty()) {
        Dialogs().error(QStringLiteral("Du skal vælge en eller flere elever."),
                        QStringLiteral("Zop"));
        return;
    }
    // The mass move takes every marked pupil, while the wizard further down handles only the
    // current one. The list is reloaded here only when the move was accepted.
    if (transferForvaltning()) {
        TFMasseFlyt2 flyt;
        flyt.ElevIds = cxgEleverdbtv->selectedIds();
        if (shell::runModal(flyt) == QDialog::Accepted)
            ReloadPupilsKeepSelection();
        return;
    }
    const int personId = CurrentPupilId();
    if (personId <= 0)
        return;
    TOverfoerElev wizard(this, TOverfoerElev::Udmeld);
    wizard.SetPersonId(personId);
    // The outcome is kept because the reload and the return to the pupil happen after a cancelled
    // wizard too, while the audit entry depends on it.
    const bool udmeldt = shell::runModal(wizard) == QDialog::Accepted;
    ReloadPupilsKeepSelection();
    cxgEleverdbtv->locateId(personId);
    // Only an unenrolment that was committed is recorded.
    if (udmeldt) {
        if (auto record = CreateAuditLog(QStringLiteral("Udmelding af personId ") +
                                         QString::number(personId)))
            LogRepository.SendAuditLog(std::move(record));
    }
}
