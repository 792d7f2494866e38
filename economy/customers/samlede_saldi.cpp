/*
 * Supplies the data behind the list of partner balances: the text of its statement, the choice of
 * collective account and the account's total. SamledeSaldiSql only builds text, which the caller
 * binds and opens itself, while SamleKontoSum runs a query of its own on the transaction it is
 * given. The total comes straight from the postings and not from the listed rows, so the two agree
 * only when they are asked for the same account, set of books and date.
 */
#include "economy/customers/samlede_saldi.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/db/value.h"
#include "economy/core/uvo_config.h"

#include <QDate>

// Both variants return the same thirteen columns in the same order, so a reader of the rows needs
// no knowledge of the view. The joins of the pupil view are inner ones: a partner without a
// matching relation drops out, and a payer with two pupils and a balance of 500.00 gives two rows
// of 500.00. The rows of that view must therefore not be added up.
QString SamledeSaldiSql(bool VisElevOgHold)
{
    // The eleven columns here are followed by HOLDBETEGNELSE as 12 and ELEV_NAVN as 13. The pupil
    // view sorts by position 13, so a column added or removed here means changing that number too.
    const QString columns =
        QStringLiteral("SELECT PS.PARTNER_ID, PS.FORNAVN, PS.EFTERNAVN, PS.PARTNERNR, "
                       "PS.PARTNER_GRP_NR, PS.PARTNER_GRP_TEKST, PS.BELOB, PS.PERIODE_SUM, "
                       "PS.AELDRE, PS.SIDSTE, PS.INDEVAERENDE, ");
    const QString procedure = QStringLiteral(
        "FROM UVO_POSTERING_SALDOER(:REGNSKABS_ID, :SAMLEKONTOID, :FRA_DATO, :TIL_DATO) PS ");
    // Empty texts stand in for the two pupil columns, so the fields exist in the plain view as
    // well.
    if (!VisElevOgHold)
        return columns +
               QStringLiteral("CAST('' AS VARCHAR(50)) AS HOLDBETEGNELSE, "
                              "CAST('' AS VARCHAR(201)) AS ELEV_NAVN ") +
               procedure + QStringLiteral("ORDER BY PS.PARTNERNR NULLS LAST, PS.PARTNER_ID");
    // Only a partner of a catalogue over the school's persons has a person id as its outside
    // id; another catalogue's row id may equal a person's id by chance.
    return columns +
           QStringLiteral(
               "COALESCE((SELECT FIRST 1 H.BETEGNELSE FROM TELEVTILHOLD EH "
               "JOIN THOLD H ON H.ID = EH.HOLDID "
               "WHERE EH.ELEVID = P.ID AND H.STAMKLASSE = 1 AND H.DELETED = 0 "
               "AND EH.FRA_DATO <= CURRENT_DATE "
               "AND (EH.TIL_DATO IS NULL OR EH.TIL_DATO >= CURRENT_DATE) "
               "ORDER BY H.BETEGNELSE), '') AS HOLDBETEGNELSE, "
               "CAST(COALESCE(P.FORNAVN, '') || ' ' || COALESCE(P.EFTERNAVN, '') AS VARCHAR(201)) "
               "AS ELEV_NAVN ") +
           procedure +
           QStringLiteral("JOIN TUVOPA_PARTNER PA ON PA.ID = PS.PARTNER_ID "
                          "AND PA.SYSTEM_ID IN ('ZOPBETALER', 'ZOPELEVER') "
                          "JOIN TPERSONRELATION PR ON PR.AFLEDTPERSONID = PA.SYSTEM_EKSTERN_ID "
                          "AND PR.DELETED = 0 "
                          "JOIN TPERSON P ON P.ID = PR.HOVEDPERSONID "
                          "AND COALESCE(P.STATUS, 0) <> 90 "
                          "ORDER BY PS.PARTNERNR NULLS LAST, PS.PARTNER_ID, 13");
}

int SamleKontoId(const TUvoConfig &Config, bool Debitorer)
{
    return Debitorer ? Config.SAMLEDEBITOR_KONTO_ID : Config.SAMLEKREDITOR_KONTO_ID;
}

std::optional<db::Decimal> SamleKontoSum(db::Database &Database, db::Transaction &Transaction,
                                         int RegnskabsId, int KontoId, const QDate &Dato)
{
    db::Query q(Database, Transaction,
                QStringLiteral("SELECT SUM(PO.BELOB) AS SUMBELOB FROM TUVOFI_POSTERING PO "
                               "WHERE PO.DELETED = 0 AND PO.REGNSKABS_ID = :REGNSKABS_ID "
                               "AND PO.KONTO_ID = :KONTO_ID AND PO.DATO <= :DATO"));
    // The query runs in the caller's transaction, which is neither committed nor rolled back here.
    Transaction.startIfNeeded();
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    q.setParam(QStringLiteral("KONTO_ID"), KontoId);
    q.setParam(QStringLiteral("DATO"), Dato);
    q.execQuery();
    if (q.eof() || q.fieldByName(QStringLiteral("SUMBELOB")).isNull())
        return std::nullopt;
    return q.fieldByName(QStringLiteral("SUMBELOB")).asDecimal();
}
