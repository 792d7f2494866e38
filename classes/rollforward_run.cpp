/*
 * Carries a school's classes into the next school year inside one write transaction, then does the
 * follow-up that must wait until the changes are kept. UdfoerFremskrivning fixes school, year and
 * dates for the whole run, warns about faulty histories and sends each class through
 * hovedgennemloeb, which ends it, skips it or hands it to oprykKlasse. On the way, messages, ended
 * classes and refused pupils are only collected in members. After the commit efterCommit works
 * through those lists, so a run that was rolled back sends and reports nothing from them.
 */
#include "classes/rollforward_run.h"

#include "core/db/database.h"
#include "core/db/dataset.h"
#include "core/db/db_error.h"
#include "core/db/query.h"
#include "core/dm/dm.h"
#include "core/printdata/pupil_print_data.h"
#include "core/user/bruger.h"
#include "economy/customers/uvo_integration.h"
#include "shell/dialog_service.h"
#include "shell/messages/besked_system.h"

#include <QSet>
#include <QVariant>

namespace {

// Keeps a database null as an invalid QVariant, so that it is bound as null again when the value
// is copied to a new class, instead of turning into 0.
QVariant fremskrivNullable(const db::Value &v)
{
    return v.isNull() ? QVariant() : QVariant(v.asInteger());
}

std::optional<int> fremskrivOptional(const db::Value &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.asInteger());
}

} // namespace

// Returns -1 when the school year does not exist. oprykKlasse uses this to check a receiving year
// before writing, and efterCommit to find the school a message goes to.
int FindSkoleID(int SkoleArId)
{
    TDM &dm = DM();
    dm.pFIBTransactionRead.startIfNeeded();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT SKOLEID FROM TSKOLEAR WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), SkoleArId);
    q.execQuery();
    return q.eof() ? -1 : q.fieldByName(QStringLiteral("SKOLEID")).asInteger();
}

// The statements that are repeated for class after class or pupil after pupil, built once per run.
// All four work in the write transaction, so they see the classes and stays the run has already
// made.
struct TFremskrivningKoersel::Saetninger
{
    Saetninger(db::Database &Db, db::Transaction &Tr)
        // A class's pupils at the work date with their line in the target class, if any, read
        // at once instead of a look-up per pupil.
        : elever(Db, Tr,
                 QStringLiteral("SELECT ETH.ID, ETH.ELEVID, ETH.ELEVNUMMER, ETH.TIL_DATO, M.ID AS "
                                "MAAL_ID, M.ELEVTYPE AS ELEVTYPE_KODEID, M.ELEVSUBTYPE FROM "
                                "TELEVTILHOLD ETH LEFT JOIN TELEVTILHOLD M ON M.ELEVID = "
                                "ETH.ELEVID AND M.HOLDID = :NYTHOLDID WHERE ETH.HOLDID = :HOLDID "
                                "AND ETH.FRA_DATO <= :WORKDATE AND (ETH.TIL_DATO IS NULL OR "
                                "ETH.TIL_DATO >= :WORKDATE) ORDER BY ETH.ID, M.ID"))
        , paaMaal(Db, Tr,
                  QStringLiteral("SELECT ETH.ELEVID, ETH.ELEVTYPE AS ELEVTYPE_KODEID, "
                                 "ETH.ELEVSUBTYPE FROM TELEVTILHOLD ETH WHERE ETH.ELEVID = "
                                 ":ELEVID AND ETH.HOLDID = :NYTHOLDID"))
        , historik(Db, Tr,
                   QStringLiteral("SELECT STATUS FROM SP_HISTORIK_INDSAET(:ELEVID, :HOLDID, "
                                  ":FRA_DATO, NULL, NULL, 0, CURRENT_DATE, :ER_FREMSKRIVNING)"))
        , typer(Db, Tr,
                QStringLiteral("UPDATE TELEVTILHOLD ETH SET ETH.ELEVTYPE = :ELEVTYPE, "
                               "ETH.ELEVSUBTYPE = :KLASSESUBTYPE WHERE ETH.ELEVID = :ELEVID AND "
                               "ETH.HOLDID = :HOLDID"))
    {}
    // Closes the statements before the members are destroyed, while the transaction they belong to
    // is still open.
    ~Saetninger()
    {
        for (db::Query *q : {&elever, &paaMaal, &historik, &typer})
            q->close();
    }

    db::Query elever;
    db::Query paaMaal;
    db::Query historik;
    db::Query typer;
};

TFremskrivningKoersel::~TFremskrivningKoersel() = default;

TFremskrivningKoersel::TFremskrivningKoersel(TDM &Dm)
    : dm(Dm)
{
    // efterCommit reaches messages and CPR work through these two callables. They ask for the
    // user, the print data and today's date when called, not when the run object is built.
    SendBesked = [](int TilSkolekode, const QString &Emne, const QString &Indhold) {
        SendBeskedFraSkole(*Bruger().Skole, TilSkolekode, Emne, Indhold);
    };
    CprTrin = [](int ElevId) {
        PupilPrintData().CprControlSubscription(ElevId);
        PupilPrintData().CprRemoveParentSubscriptions(ElevId, QDate::currentDate());
    };
}

// Lists the pupils whose stay covers the work date, with both end dates included and an open stay
// counted as current. A pupil with two such stays in the class is listed twice.
QList<int> TFremskrivningKoersel::elevIderAfKlasse(int HoldId)
{
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionWrite,
                QStringLiteral("SELECT ETH.ELEVID, ETH.ELEVNUMMER, ETH.TIL_DATO FROM THOLD H "
                               "INNER JOIN TELEVTILHOLD ETH ON H.ID = ETH.HOLDID WHERE H.ID = "
                               ":HOLDID AND ETH.FRA_DATO <= :WORKDATE AND (ETH.TIL_DATO IS NULL "
                               "OR ETH.TIL_DATO >= :WORKDATE)"));
    q.setParam(QStringLiteral("HOLDID"), HoldId);
    q.setParam(QStringLiteral("WORKDATE"), arbejdsdato);
    QList<int> ids;
    for (q.execQuery(); !q.eof(); q.next())
        ids << q.fieldByName(QStringLiteral("ELEVID")).asInteger();
    return ids;
}

// Checks the pupils of the classes that are moved or ended and shows one warning naming those with
// a faulty history. It is a warning only: the run continues afterwards, and a pupil whose new
// history is refused is handled in oprykKlasse.
void TFremskrivningKoersel::historikKontrol(const QList<TFremskrivningKlasse> &Klasser)
{
    QStringList ids;
    for (const TFremskrivningKlasse &k : Klasser) {
        if (k.Oprykningstype == OprykkesIkke)
            continue;
        for (int id : elevIderAfKlasse(k.Id))
            ids << QString::number(id);
    }
    // With no pupils there is no list to validate, so the procedure is not called with an empty
    // one.
    if (ids.isEmpty())
        return;
    dm.pFIBTransactionRead.startIfNeeded();
    db::Query q(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT FORNAVN, EFTERNAVN, CPRNR FROM "
                               "HENT_ELEVER_V_HIST_VALIDER_FEJL(:AELEV_ID_LISTE, :SKOLEAAR)"));
    q.setParam(QStringLiteral("AELEV_ID_LISTE"), ids.join(QLatin1Char(',')));
    q.setParam(QStringLiteral("SKOLEAAR"), skoleaar);
    QString tekst;
    for (q.execQuery(); !q.eof(); q.next()) {
        const QString cpr = q.fieldByName(QStringLiteral("CPRNR")).asString();
        // The CPR number already in the text marks a pupil as listed, so several rows for one
        // pupil give one line. An empty number cannot identify anyone, and such rows are all kept.
        if (!cpr.isEmpty() && tekst.contains(cpr))
            continue;
        tekst += QStringLiteral("\r\n") + q.fieldByName(QStringLiteral("FORNAVN")).asString() +
                 QLatin1Char(' ') + q.fieldByName(QStringLiteral("EFTERNAVN")).asString() +
                 QLatin1Char(' ') + cpr;
    }
    if (!tekst.trimmed().isEmpty())
        Dialogs().warning(
            QStringLiteral("Historik med fejl skal rettes på følgende elever inden disse "
                           "fremskrives:\r\n") +
                tekst,
            QStringLiteral("Fremskrivning"));
}

// Returns false only when the main pass or a commit throws, after rolling back the write
// transaction and showing the error. Refused pupils and unsent messages do not count as failure:
// the result is still true, and they are found in AfvisteElever and Advarsler.
bool TFremskrivningKoersel::UdfoerFremskrivning(const QList<TFremskrivningKlasse> &Klasser)
{
    TBruger &bruger = Bruger();
    // School, year and work date are copied once, so the whole run uses the same values.
    skoleId = bruger.AktuelSkoleId;
    skoleaar = bruger.Skoleaar;
    arbejdsdato = bruger.Arbejdsdato;
    // With skoleaar 2024 the old stays end on 31 July 2025 and the new ones start on 1 August
    // 2025. The two dates must remain adjacent, or stays would overlap or leave a gap.
    naesteStart = QDate(skoleaar + 1, 8, 1);
    aarSlut = QDate(skoleaar + 1, 7, 31);
    // Results of an earlier run on the same object are dropped, so that its messages and refusals
    // are not handled again.
    AfvisteElever.clear();
    Advarsler.clear();
    beskeder.clear();
    afsluttedeKlasser.clear();
    afviste.clear();

    // oprykKlasse looks pupil types up in this table, which has to be open for that.
    if (!dm.memElevType.active())
        dm.memElevType.open();
    dm.pFIBTransactionWrite.startIfNeeded();
    {
        // The ID found here is the target year for classes that stay at the school. Classes going
        // to another school bring their own year in ModtageSkoleArId.
        db::Query q(dm.pFIBDatabase, dm.pFIBTransactionWrite,
                    QStringLiteral("SELECT ID FROM SP_HENT_SKOLEAR(:SKOLEAR, :SKOLEID)"));
        q.setParam(QStringLiteral("SKOLEAR"), skoleaar + 1);
        q.setParam(QStringLiteral("SKOLEID"), skoleId);
        q.execQuery();
        nextYearId = q.fieldByName(QStringLiteral("ID")).asInteger();
    }
    historikKontrol(Klasser);

    // All classes stand or fall together: an exception in one of them also undoes the classes
    // already moved in the write transaction.
    try {
        hovedgennemloeb(Klasser);
        if (dm.pFIBTransactionWrite.active())
            dm.pFIBTransactionWrite.commit();
        if (dm.trZOPSharedWrite.active())
            dm.trZOPSharedWrite.commit();
    } catch (const std::exception &e) {
        if (dm.pFIBTransactionWrite.active())
            dm.pFIBTransactionWrite.rollback();
        // A database error carries its text in Message; other exceptions are read through what()
        // as UTF-8, the encoding in which oprykKlasse builds its own error text.
        const auto *dbError = dynamic_cast<const EDBException *>(&e);
        Dialogs().error(QStringLiteral("Der opstod en kritisk fejl under fremskrivningen af "
                                       "skoleåret.\r\n") +
                            (dbError ? dbError->Message : QString::fromUtf8(e.what())),
                        QStringLiteral("Fremskrivning af skoleår"));
        return false;
    }
    efterCommit();
    return true;
}

void TFremskrivningKoersel::hovedgennemloeb(const QList<TFremskrivningKlasse> &Klasser)
{
    TUvoIntegration uvo(dm.pFIBDatabase, dm.pFIBTransactionWrite, dm.pFIBTransactionWrite);
    saet = std::make_unique<Saetninger>(dm.pFIBDatabase, dm.pFIBTransactionWrite);
    // Releases the shared statements on every way out, also when a class throws. The caller
    // commits or rolls back right after, and by then no statement may still be open on the
    // transaction.
    struct Frigiv
    {
        std::unique_ptr<Saetninger> &s;
        ~Frigiv() { s.reset(); }
    } frigiv{saet};
    for (const TFremskrivningKlasse &k : Klasser) {
        // Stands before the choice is examined, so subscriptions are also ended for a class that
        // is not moved, if that was asked for.
        if (k.AfslutAbonnementer)
            uvo.EndTeamSubscriptions(k.Id, skoleId, aarSlut);
        if (k.Oprykningstype == OprykkesIkke)
            continue;
        if (k.Oprykningstype == Afsluttes) {
            Status(QStringLiteral("Afslutter nu ") + k.Betegnelse + QStringLiteral(" ..."));
            // Only open stays get the end date. A pupil who already has one, for instance because
            // of leaving in March, keeps it.
            db::Query q(dm.pFIBDatabase, dm.pFIBTransactionWrite,
                        QStringLiteral("UPDATE TELEVTILHOLD ETH SET ETH.TIL_DATO = :SKOLEARSLUT "
                                       "WHERE ETH.HOLDID = :AFSLUTHOLDID AND ETH.TIL_DATO IS "
                                       "NULL"));
            q.setParam(QStringLiteral("SKOLEARSLUT"), aarSlut);
            q.setParam(QStringLiteral("AFSLUTHOLDID"), k.Id);
            q.execQuery();
            // The CPR work for an ended class is needed only when the school has its own database,
            // and it waits for efterCommit.
            if (Bruger().Skole && Bruger().Skole->HarEgenDatabase())
                afsluttedeKlasser << k.Id;
            continue;
        }
        oprykKlasse(k);
    }
}

// Moves one class in four steps: find or create the target class, settle the type pair, give each
// pupil a stay there or correct the existing one, and finally carry over the class teacher.
// Expects nextYearId, the dates and saet to be set by the callers. It throws when the class or the
// receiving year is gone, which ends the whole run.
void TFremskrivningKoersel::oprykKlasse(const TFremskrivningKlasse &k)
{
    db::Database &db = dm.pFIBDatabase;
    db::Transaction &tr = dm.pFIBTransactionWrite;
    Status(QStringLiteral("Oprykker nu ") + k.Betegnelse + QStringLiteral(" ..."));

    db::Query cur(db, tr,
                  QStringLiteral("SELECT ID, KLASSETYPEID, KLASSESUBTYPEID, MODTAGELSESKLASSE "
                                 "FROM THOLD WHERE ID = :HOLDID"));
    cur.setParam(QStringLiteral("HOLDID"), k.Id);
    cur.execQuery();
    if (cur.eof())
        throw std::runtime_error("Nuværende klasse ikke fundet");
    const std::optional<int> type = fremskrivOptional(cur.fieldByName("KLASSETYPEID"));
    const std::optional<int> subtype = fremskrivOptional(cur.fieldByName("KLASSESUBTYPEID"));
    const QVariant modtagelse = fremskrivNullable(cur.fieldByName("MODTAGELSESKLASSE"));

    const int maalAar = k.Oprykningstype == DenneSkole ? nextYearId : k.ModtageSkoleArId;
    if (k.Oprykningstype == AndenSkole) {
        // A receiving school year that is gone fails the run before anything is kept.
        if (FindSkoleID(maalAar) < 0)
            throw std::runtime_error(
                QStringLiteral("Modtageskolens nye skoleår findes ikke længere (%1).")
                    .arg(k.ModtageSkoleNavn)
                    .toStdString());
        // Only noted here, because the move can still be rolled back by a later class.
        beskeder << Besked{maalAar, k.NyKlasse};
    }

    // The name is compared in upper case, among STAMKLASSE classes of the target year only. As the
    // search runs in the write transaction, it also finds classes this run has made: if 5A and 5B
    // are both to become "6A", the first creates it and the second joins it.
    db::Query find(db, tr,
                   QStringLiteral("SELECT H.ID, H.KLASSETYPEID, H.KLASSESUBTYPEID, "
                                  "COALESCE(KT.\"Kode\", 1) AS KLASSETYPEKODE FROM THOLD H LEFT "
                                  "JOIN TKLASSETYPE KT ON KT.ID = H.KLASSETYPEID WHERE "
                                  "UPPER(H.BETEGNELSE) = :HOLDBETEGNELSE AND STAMKLASSE = 1 AND "
                                  "SKOLEARID = :SKOLEARID"));
    find.setParam(QStringLiteral("HOLDBETEGNELSE"), k.NyKlasse.toUpper());
    find.setParam(QStringLiteral("SKOLEARID"), maalAar);
    find.execQuery();

    int nytHoldId = 0;
    // A new class takes the current class's types, with 1 for a missing type and 0 for a missing
    // subtype. When the target exists, TypePairForTarget replaces the pair.
    FremskrivningTypePair pair{type.value_or(1), subtype.value_or(0)};
    if (find.eof()) {
        db::Query ins(
            db, tr,
            QStringLiteral("INSERT INTO THOLD (ID, BETEGNELSE, SKOLEARID, MODTAGELSESKLASSE, "
                           "STAMKLASSE, STANDARDKLASSE, KLASSETRIN, KLASSESPOR, KLASSETYPEID, "
                           "KLASSESUBTYPEID, SAMORDNET_INDSKOLING) VALUES (NEXT VALUE FOR "
                           "THOLD_ID_GEN, :BETEGNELSE, :SKOLEARID, :MODTAGELSESKLASSE, 1, 0, "
                           ":KLASSETRIN, :KLASSESPOR, :KLASSETYPEID, :KLASSESUBTYPEID, 0) "
                           "RETURNING ID"));
        ins.setParam(QStringLiteral("BETEGNELSE"), k.NyKlasse);
        ins.setParam(QStringLiteral("SKOLEARID"), maalAar);
        ins.setParam(QStringLiteral("MODTAGELSESKLASSE"), modtagelse);
        // A preschool class is stored without a level, even though the item holds a number.
        ins.setParam(QStringLiteral("KLASSETRIN"),
                     k.ErFoerskoleklasse ? QVariant() : QVariant(k.NyKlassetrin));
        ins.setParam(QStringLiteral("KLASSESPOR"), k.NyKlassespor);
        ins.setParam(QStringLiteral("KLASSETYPEID"), pair.T);
        ins.setParam(QStringLiteral("KLASSESUBTYPEID"), pair.S);
        ins.execQuery();
        nytHoldId = ins.fieldByName(QStringLiteral("ID")).asInteger();
    } else {
        nytHoldId = find.fieldByName(QStringLiteral("ID")).asInteger();
        pair = TypePairForTarget(k.Oprykningstype, type, subtype,
                                 fremskrivOptional(find.fieldByName("KLASSETYPEID")),
                                 fremskrivOptional(find.fieldByName("KLASSESUBTYPEID")));
        if (pair.opdaterMaalklasse) {
            db::Query up(db, tr,
                         QStringLiteral("UPDATE THOLD H SET H.KLASSETYPEID = :KLASSETYPEID, "
                                        "H.KLASSESUBTYPEID = :KLASSESUBTYPEID WHERE H.ID = "
                                        ":NYTHOLDID"));
            up.setParam(QStringLiteral("KLASSETYPEID"), pair.T);
            up.setParam(QStringLiteral("KLASSESUBTYPEID"), pair.S);
            up.setParam(QStringLiteral("NYTHOLDID"), nytHoldId);
            up.execQuery();
        } else if (pair.skiftElevtyper) {
            db::Query skift(db, tr,
                            QStringLiteral("EXECUTE PROCEDURE SP_SKIFT_ELEVTYPE_KLASSEVIS(:HOLDID, "
                                           ":KLASSETYPEKODE, :WORKDATE, :KLASSESUBTYPEID)"));
            skift.setParam(QStringLiteral("HOLDID"), k.Id);
            // The procedure takes the type's code from TKLASSETYPE, not its ID as in pair.T. A
            // target class without a matching type counts as code 1.
            skift.setParam(QStringLiteral("KLASSETYPEKODE"),
                           find.fieldByName(QStringLiteral("KLASSETYPEKODE")).asInteger());
            skift.setParam(QStringLiteral("WORKDATE"), arbejdsdato);
            skift.setParam(QStringLiteral("KLASSESUBTYPEID"), pair.S);
            skift.execQuery();
        }
    }

    Status(QStringLiteral("Oprykker nu elever til %1 ... ").arg(k.NyKlasse));
    // One stay in the current class. slutter means the stay already has an end date, paaMaal that
    // the pupil has a line in the target class, and the two types belong to that target line.
    struct Elev
    {
        int id;
        bool slutter;
        bool paaMaal;
        int elevtype, elevsubtype;
    };
    // The rows are read to the end and the cursor closed before any pupil is changed, since the
    // loop below writes to TELEVTILHOLD, the table the cursor reads.
    QList<Elev> liste;
    {
        db::Query &elever = saet->elever;
        elever.close();
        elever.setParam(QStringLiteral("HOLDID"), k.Id);
        elever.setParam(QStringLiteral("NYTHOLDID"), nytHoldId);
        elever.setParam(QStringLiteral("WORKDATE"), arbejdsdato);
        int forrige = 0;
        for (elever.execQuery(); !elever.eof(); elever.next()) {
            // A pupil with two lines in the target class counts by the first.
            const int linje = elever.fieldByName("ID").asInteger();
            if (linje == forrige)
                continue;
            forrige = linje;
            const auto heltal = [&](const char *felt) {
                const db::Value v = elever.fieldByName(QLatin1String(felt));
                return v.isNull() ? 0 : v.asInteger();
            };
            liste << Elev{elever.fieldByName("ELEVID").asInteger(),
                          !elever.fieldByName("TIL_DATO").isNull(),
                          !elever.fieldByName("MAAL_ID").isNull(), heltal("ELEVTYPE_KODEID"),
                          heltal("ELEVSUBTYPE")};
        }
        elever.close();
    }

    db::Query &historik = saet->historik;
    db::Query &typer = saet->typer;
    // The answer is the same for the whole class, so it is looked up once. If pair.T is not a
    // known pupil type, the pupils' type is written as null below.
    const bool kendtElevtype = dm.memElevType.locate(QStringLiteral("ID"), QVariantList{pair.T});
    // The list was read before the first move, so its paaMaal is out of date for pupils moved in
    // this loop. Without this set, a second stay of the same pupil would create a second history.
    QSet<int> flyttet;
    for (Elev e : liste) {
        if (flyttet.contains(e.id)) {
            // A second line of a pupil moved a moment ago: the target line is read as it is now.
            db::Query &paaMaal = saet->paaMaal;
            paaMaal.close();
            paaMaal.setParam(QStringLiteral("ELEVID"), e.id);
            paaMaal.setParam(QStringLiteral("NYTHOLDID"), nytHoldId);
            paaMaal.execQuery();
            e.paaMaal = !paaMaal.eof();
            if (e.paaMaal) {
                const db::Value t = paaMaal.fieldByName(QStringLiteral("ELEVTYPE_KODEID"));
                const db::Value st = paaMaal.fieldByName(QStringLiteral("ELEVSUBTYPE"));
                e.elevtype = t.isNull() ? 0 : t.asInteger();
                e.elevsubtype = st.isNull() ? 0 : st.asInteger();
            }
            paaMaal.close();
        }
        if (!e.paaMaal) {
            // A pupil whose stay already has an end date is not carried into the new class.
            if (e.slutter)
                continue;
            historik.close();
            historik.setParam(QStringLiteral("ELEVID"), e.id);
            historik.setParam(QStringLiteral("HOLDID"), nytHoldId);
            historik.setParam(QStringLiteral("FRA_DATO"), naesteStart);
            historik.setParam(QStringLiteral("ER_FREMSKRIVNING"), 1);
            historik.execQuery();
            // Any status but 0 is a refusal that concerns this pupil alone, so the loop goes on.
            // The ID is kept with the old class name, and efterCommit looks up the pupil's name
            // for the warning.
            if (historik.fieldByName(QStringLiteral("STATUS")).asInteger() != 0)
                afviste << qMakePair(e.id, k.Betegnelse);
            else
                flyttet << e.id;
            historik.close();
            continue;
        }
        // Null types were read as 0, so a target line without a subtype matches S = 0 and needs no
        // update.
        if (e.elevtype == pair.T && e.elevsubtype == pair.S)
            continue;
        typer.close();
        typer.setParam(QStringLiteral("ELEVTYPE"), kendtElevtype ? QVariant(pair.T) : QVariant());
        // Subtype 0 stands for none and is stored as null, the counterpart of reading null as 0
        // above.
        typer.setParam(QStringLiteral("KLASSESUBTYPE"),
                       pair.S == 0 ? QVariant() : QVariant(pair.S));
        typer.setParam(QStringLiteral("ELEVID"), e.id);
        typer.setParam(QStringLiteral("HOLDID"), nytHoldId);
        typer.execQuery();
    }

    // The teacher follows only within the school. Teacher links of a class at another school are
    // left alone.
    if (k.Oprykningstype == DenneSkole && k.OprykKlasselaerer)
        oprykKlasselaerer(k.Id, nytHoldId);
}

// Reads the old class's primary teacher and all teachers of the target class, lets
// KlasselaererCarryOver decide, and writes at most one row.
void TFremskrivningKoersel::oprykKlasselaerer(int GlHoldId, int NytHoldId)
{
    db::Database &db = dm.pFIBDatabase;
    db::Transaction &tr = dm.pFIBTransactionWrite;
    // Read in the run's own transaction, so a target class made by this run is seen as it is.
    db::Query gammel(db, tr,
                     QStringLiteral("SELECT LARERID FROM THOLDTILLARER WHERE HOLDID = :GLHOLDID "
                                    "AND PRIMAER = 1"));
    gammel.setParam(QStringLiteral("GLHOLDID"), GlHoldId);
    gammel.execQuery();
    // Both a class with no primary row and a primary row without a teacher end up as no teacher.
    const std::optional<int> laerer =
        gammel.eof() ? std::nullopt : fremskrivOptional(gammel.fieldByName("LARERID"));
    gammel.close();

    db::Query maal(db, tr,
                   QStringLiteral("SELECT HTL.LARERID, HTL.PRIMAER FROM THOLDTILLARER HTL WHERE "
                                  "HTL.HOLDID = :NYTHOLDID"));
    maal.setParam(QStringLiteral("NYTHOLDID"), NytHoldId);
    QList<HoldLaerer> laerere;
    for (maal.execQuery(); !maal.eof(); maal.next())
        laerere << HoldLaerer{maal.fieldByName("LARERID").asInteger(),
                              maal.fieldByName("PRIMAER").asInteger() == 1};
    maal.close();

    const KlasselaererHandling handling = KlasselaererCarryOver(laerer, laerere);
    // KlasselaererCarryOver returns Ingen whenever there is no old primary teacher, so laerer
    // holds a value from here on and can be dereferenced.
    if (handling == KlasselaererHandling::Ingen)
        return;
    // The teacher is already on the target class, so the existing row is changed; an insert would
    // list the teacher twice.
    if (handling == KlasselaererHandling::GoerPrimaer) {
        db::Query up(db, tr,
                     QStringLiteral("UPDATE THOLDTILLARER SET PRIMAER = 1 WHERE HOLDID = "
                                    ":NYTHOLDID AND LARERID = :GLLARERID"));
        up.setParam(QStringLiteral("NYTHOLDID"), NytHoldId);
        up.setParam(QStringLiteral("GLLARERID"), *laerer);
        up.execQuery();
        return;
    }
    db::Query ins(db, tr,
                  QStringLiteral("INSERT INTO THOLDTILLARER (HOLDID, LARERID, PRIMAER) VALUES "
                                 "(:NYTHOLDID, :LARERID, :PRIMAER)"));
    ins.setParam(QStringLiteral("NYTHOLDID"), NytHoldId);
    ins.setParam(QStringLiteral("LARERID"), *laerer);
    // The target's own primary teacher, if there is one, stays the only one: the old teacher then
    // goes in with 0.
    ins.setParam(QStringLiteral("PRIMAER"),
                 handling == KlasselaererHandling::IndsaetPrimaer ? 1 : 0);
    ins.execQuery();
}

// Runs once the move is committed, so nothing here can undo it. Messages go first, with failures
// gathered into one warning, then the CPR work for ended classes, and last the list of refused
// pupils.
void TFremskrivningKoersel::efterCommit()
{
    const QString afsender = Bruger().Skole ? Bruger().Skole->Skolenavn : QString();
    for (const Besked &b : beskeder) {
        const int skolekode = GetSkolekodeForSkoleId(FindSkoleID(b.ModtageSkoleArId));
        // Each message has its own try, so that one school that cannot be reached does not keep
        // the others from getting theirs.
        try {
            SendBesked(skolekode, QStringLiteral("Klasse modtaget."),
                       QStringLiteral("Vi har oprykket klassen ") + b.NyKlasse +
                           QStringLiteral(" til den nye skoleår på din skole.\n\r\n\rMed "
                                          "venlig hilsen\n\r") +
                           afsender);
        } catch (const std::exception &e) {
            Advarsler << QStringLiteral("Beskeden om klassen %1 til skole %2 kunne ikke sendes: %3")
                             .arg(b.NyKlasse)
                             .arg(skolekode)
                             .arg(QString::fromUtf8(e.what()));
        }
    }

    if (!Advarsler.isEmpty())
        Dialogs().warning(Advarsler.join(QStringLiteral("\r\n")), QStringLiteral("Fremskrivning"));

    // Each ended class is handled in a transaction of its own, as the run's write transaction has
    // been committed by now. The IDs are collected and the query closed before CprTrin is called
    // for the pupils.
    for (int holdId : afsluttedeKlasser) {
        db::Transaction own(dm.pFIBDatabase);
        db::TransactionGuard guard(own);
        db::Query q(dm.pFIBDatabase, own,
                    QStringLiteral("SELECT P.ID FROM THOLD H INNER JOIN TELEVTILHOLD ETH ON "
                                   "ETH.HOLDID = H.ID INNER JOIN TPERSON P ON P.ID = ETH.ELEVID "
                                   "WHERE H.ID = :HOLDID AND H.STAMKLASSE = 1"));
        q.setParam(QStringLiteral("HOLDID"), holdId);
        QList<int> ids;
        for (q.execQuery(); !q.eof(); q.next())
            ids << q.fieldByName(QStringLiteral("ID")).asInteger();
        q.close();
        for (int id : ids)
            CprTrin(id);
        guard.commit();
    }

    if (afviste.isEmpty())
        return;
    // Only pupil IDs were kept during the run; names and CPR numbers are fetched now through the
    // read transaction.
    dm.pFIBTransactionRead.startIfNeeded();
    db::Query p(dm.pFIBDatabase, dm.pFIBTransactionRead,
                QStringLiteral("SELECT FORNAVN, EFTERNAVN, CPRNR FROM TPERSON WHERE ID = :ID"));
    // One statement serves all refused pupils, closed before each new ID is set. The finished
    // lines remain in AfvisteElever after the dialog, until the next run clears them.
    for (const auto &[id, klasse] : afviste) {
        p.close();
        p.setParam(QStringLiteral("ID"), id);
        p.execQuery();
        AfvisteElever << QStringLiteral("%1 %2 %3 (%4)")
                             .arg(p.fieldByName("FORNAVN").asString(),
                                  p.fieldByName("EFTERNAVN").asString(),
                                  p.fieldByName("CPRNR").asString(), klasse);
    }
    Dialogs().warning(QStringLiteral("Følgende elever kunne ikke fremskrives, da deres historik "
                                     "ikke tillader det:\r\n") +
                          AfvisteElever.join(QStringLiteral("\r\n")),
                      QStringLiteral("Fremskrivning"));
}
