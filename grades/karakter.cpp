/*
 * Opens the grade windows modally and holds the data and printout objects behind them. Each window
 * is a local variable that gets a reference to this facade, and its answers are read after
 * runModal returns and before the window is destroyed. The static current pointer makes the latest
 * facade reachable from elsewhere; WithKarakter uses it, or makes a temporary facade when there is
 * none.
 */
#include "grades/karakter.h"

#include "core/db/db_helper.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "grades/afgangsbevis_windows.h"
#include "grades/karakter_data.h"
#include "grades/karakter_fordeling.h"
#include "grades/karakter_gennemsnit.h"
#include "grades/karakter_hold_kontrol.h"
#include "grades/karakter_mask_dialogs.h"
#include "grades/karakter_mask_window.h"
#include "grades/karakter_udskrifter.h"
#include "grades/karakterer_for_hold.h"
#include "grades/karakterer_for_person.h"
#include "grades/karakterer_for_prove.h"
#include "shell/modal_runner.h"

TKarakter *TKarakter::current = nullptr;

// The printouts are made over *data, so data must stay declared before udskrifter: members are
// built in declaration order and destroyed in reverse. The database is only pointed to and must
// outlive the facade.
TKarakter::TKarakter(db::Database &database)
    : database(&database)
    , data(std::make_unique<TKarakterData>(database))
    , udskrifter(std::make_unique<TKarakterUdskrifter>(*data))
{
    current = this;
}

TKarakter::~TKarakter()
{
    // A newer facade may have taken over current, and then it stays. With A and then B made,
    // destroying A leaves B, while destroying B leaves null even if A still lives.
    if (current == this)
        current = nullptr;
}

int TKarakter::SkoleAarOfDate(const QDate &date)
{
    return SchoolYearOf(date);
}

bool TKarakter::HasKarakterer(const QStringList &holdIds)
{
    db::Query query;
    return data->CountKarakterer(query, holdIds) > 0;
}

bool TKarakter::IsKarakterbladFag(int fagId)
{
    return fagId == 51;
}

int TKarakter::ShowEnkeltfagOpret(QWidget *owner, int personId, int klassetrin)
{
    TfrmKarakterEnkeltfagOpret window(owner, *this, personId, klassetrin);
    return shell::runModal(window);
}

void TKarakter::ShowKarakterMask(QWidget *owner, int skoleId, bool lavereKlassetrin)
{
    TfrmKarakterMask window(owner, skoleId, lavereKlassetrin, *this);
    shell::runModal(window);
}

int TKarakter::PickFag(QWidget *owner, const QString &caption, int skoleaar, int skoleId,
                       bool medFag, bool medDisciplin, QVariant &fagId, QVariant &disciplinId)
{
    TfrmKarakterFagPick window(owner, *this, skoleaar, skoleId);
    // A null id on entry means no preselection.
    if (medFag && !fagId.isNull())
        window.SetFagId(fagId);
    if (medDisciplin && !disciplinId.isNull())
        window.SetDisciplinId(disciplinId);
    window.ShowFag(medFag);
    window.ShowDisciplin(medDisciplin);
    window.setWindowTitle(caption);
    const int result = shell::runModal(window);
    if (result != QDialog::Accepted)
        return result;
    // An id that was not asked for keeps the caller's value even after OK.
    if (medFag)
        fagId = window.FagId();
    if (medDisciplin)
        disciplinId = window.DisciplinId();
    return result;
}

int TKarakter::ShowKaraktererForPerson(QWidget *owner, int personId, const QStringList &personIds)
{
    TfrmKaraktererForPerson window(owner, personIds, personId, *this);
    return shell::runModal(window);
}

int TKarakter::ShowKaraktererForHold(QWidget *owner, int holdId, const QStringList &holdIds)
{
    TfrmKaraktererForHold window(owner, *this, holdIds, holdId);
    return shell::runModal(window);
}

int TKarakter::ShowKaraktererForProve(QWidget *owner, int proveId, const QStringList &proveIds)
{
    TfrmKaraktererForProve window(owner, *this, proveIds, proveId);
    return shell::runModal(window);
}

int TKarakter::ShowKarakterHoldKontrol(QWidget *owner)
{
    TfrmKarakterHoldKontrol window(owner, *this);
    return shell::runModal(window);
}

void TKarakter::ShowKarakterGennemsnit(QWidget *owner)
{
    TfrmKarakterGennemsnit window(owner, *this);
    shell::runModal(window);
}

void TKarakter::ShowKarakterFordeling(QWidget *owner)
{
    TfrmKarakterFordeling window(owner, *this);
    shell::runModal(window);
}

int TKarakter::ShowAfgangsbevisUdskriv(QWidget *owner, const QStringList &elevIds)
{
    TfrmAfgangsbevisUdskriv window(owner, elevIds, *this);
    return shell::runModal(window);
}

int TKarakter::ShowAfgangsbevisKalibrering(QWidget *owner)
{
    TfrmAfgangsbevisKalibrering window(owner, *this);
    return shell::runModal(window);
}

int TKarakter::PickUdstedendeSkole(QWidget *owner, int &skoleId, QString &skoleleder,
                                   QString &skoleNavnAdresse)
{
    TfrmAfgangsbevisVaelgSkole window(owner, *this);
    window.SetSkoleId(skoleId);
    const int result = shell::runModal(window);
    // skoleId goes in as the preset and comes out as the choice; without OK all three references
    // keep what the caller had.
    if (result != QDialog::Accepted)
        return result;
    skoleId = window.GetSkoleId();
    skoleleder = window.GetSkoleleder();
    skoleNavnAdresse = window.GetSkoleNavnAdresse();
    return result;
}

void WithKarakter(const std::function<void(TKarakter &)> &Call)
{
    if (TKarakter *facade = TKarakter::Instance()) {
        Call(*facade);
        return;
    }
    // The constructor sets current, so code reached from Call finds this facade through Instance()
    // as well. It is destroyed on return, so Call must not keep the reference.
    TKarakter own(DM().pFIBDatabase);
    Call(own);
}
