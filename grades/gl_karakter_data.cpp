/*
 * Reads the allowed grade values of a named set and stores a single grade through a stored
 * procedure. Both functions work in the database and transaction they are given and keep no state
 * between calls, so the caller decides when stored grades take effect.
 */
#include "grades/gl_karakter_data.h"

#include "core/db/query.h"

// An unknown name, or a set without linked values, gives an empty list, because the inner joins
// then return no rows.
QList<GLVaerdi> LoadGLVaerdiSaet(db::Database &database, db::Transaction *transaction,
                                 const QString &navn)
{
    db::Query q(&database, transaction,
                QStringLiteral("SELECT V.ID, V.VAERDI FROM TKAR_VAERDI_SAET S "
                               "INNER JOIN TKAR_VAERDI_SAET_REL R ON R.SAET_ID = S.ID "
                               "INNER JOIN TKAR_VAERDI V ON V.ID = R.VAERDI_ID "
                               "WHERE S.BETEGNELSE = :VAERDISAET_NAVN ORDER BY V.ID"));
    q.setParam(QStringLiteral("VAERDISAET_NAVN"), navn);
    q.execQuery();
    QList<GLVaerdi> out;
    // The loop needs no first(), as execQuery already stands on the first row.
    for (; !q.eof(); q.next())
        out.push_back({q.fieldByName(QStringLiteral("ID")).asInteger(),
                       q.fieldByName(QStringLiteral("VAERDI")).asString()});
    return out;
}

void StoreGLKarakter(db::Database &database, db::Transaction &transaction, int personId,
                     int skoleId, const GLKarakterLagring &lagring)
{
    db::Query q(&database, &transaction,
                QStringLiteral("SELECT STATUS FROM SP_KAR_UPDATE_ENKELT_KARAKTER(:PERSON_ID, "
                               ":DISCIPLIN_ID, :KLASSETRIN, :SKOLE_ID, :VAERDI_ID, "
                               ":KARAKTERFORM, :KOMMENTAR)"));
    q.setParam(QStringLiteral("PERSON_ID"), personId);
    q.setParam(QStringLiteral("DISCIPLIN_ID"), lagring.disciplinId);
    q.setParam(QStringLiteral("KLASSETRIN"), lagring.klassetrin);
    q.setParam(QStringLiteral("SKOLE_ID"), skoleId);
    q.setParam(QStringLiteral("VAERDI_ID"), lagring.vaerdiId);
    q.setParam(QStringLiteral("KARAKTERFORM"), lagring.karakterform);
    q.setParam(QStringLiteral("KOMMENTAR"), lagring.kommentar);
    // Closing ends only the statement; the transaction stays open, so several grades can be stored
    // and then committed or rolled back together.
    q.execQuery();
    q.close();
}
