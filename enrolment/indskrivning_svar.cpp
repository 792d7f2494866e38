/*
 * Turns the stored yes/no and free-text answers to an enrolment's optional questions into display
 * text, and writes changed answers back. LoadFor builds one object from each question row,
 * SvarTekst picks the answer column that fits the question type, and SetSvar checks an edit before
 * keeping it. Insert and Update both end in write, which hands the text to a stored procedure and
 * needs the enrolment pointer that LoadFor sets.
 */
#include "enrolment/indskrivning_svar.h"

#include "core/dataobjects/data_object_props.h"
#include "core/db/query.h"
#include "enrolment/indskrivning.h"

QString SvarTekst(int SvarType, const QVariant &SvarJaNej, const QVariant &SvarFritekst)
{
    if (SvarType == int(TSvarType::JaNej)) {
        if (!props::assigned(SvarJaNej))
            return {};
        // 1 is yes and any other assigned number is no, so a stored 0 gives "Nej". The unassigned
        // case above stays empty, which keeps unanswered apart from no.
        return SvarJaNej.toInt() == 1 ? QStringLiteral("Ja") : QStringLiteral("Nej");
    }
    if (SvarType == int(TSvarType::Fritekst))
        return props::assigned(SvarFritekst) ? SvarFritekst.toString() : QString();
    return QStringLiteral("Fejl i data.");
}

QString SvarEfterTast(int SvarType, int Key, const QString &Svar)
{
    if (SvarType != int(TSvarType::JaNej))
        return Svar;
    switch (Key) {
    case Qt::Key_J:
        return QStringLiteral("Ja");
    case Qt::Key_N:
        return QStringLiteral("Nej");
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return {};
    default:
        return Svar;
    }
}

const TTypeInfo &TIndskrivningSvar::TypeInfo() const
{
    using S = TIndskrivningSvar;
    // Only Svar can be written through this table, and it goes through SetSvar, so an edit by
    // property name meets the same checks as a direct call.
    static const TTypeInfo info = {
        props::readOnly<S>("Titel", [](S &s) { return QVariant(s.Titel()); }),
        props::readOnly<S>("Spoergsmaal", [](S &s) { return QVariant(s.Spoergsmaal()); }),
        props::readOnly<S>("SvarType", [](S &s) { return QVariant(s.SvarType()); }),
        props::readWrite<S>(
            "Svar", [](S &s) { return QVariant(s.Svar()); },
            [](S &s, const QVariant &v) { s.SetSvar(v.toString()); }),
    };
    return info;
}

QList<TIndskrivningSvar *> TIndskrivningSvar::LoadFor(db::Database &Database,
                                                      AUnitOfWork &UnitOfWork,
                                                      TIndskrivning &Indskrivning)
{
    const QVariant id = Indskrivning.Id;
    // The left join keeps a question that has no answer yet, with null in the answer columns. The
    // test for <> 0 stops the 0 bound for an unsaved enrolment from matching any answer row.
    db::Query q(
        &Database, &props::readTransactionOf(Database),
        QStringLiteral(
            "SELECT ISP.ID AS INDSKRIVNING_SPOERGSMAAL_ID, ISP.KOMMUNE_ID, ISP.TITEL, "
            "ISP.SPOERGSMAAL, ISP.SVAR_TYPE, ISP.TVUNGEN, ISP.CREATED, ISP.LASTUPDATE, "
            "ISP.DELETED, "
            "ISP.SORTERING, ISP.SKOLEAAR, ISP.SKOLEART, ISV.ID AS INDSKRIVNING_SVAR_ID, "
            "CAST(:INDSKRIVNING_ID AS INTEGER) AS INDSKRIVNING_ID, ISV.SVAR_FRITEXT, "
            "ISV.SVAR_JANEJ "
            "FROM INDSKRIVNING_SPOERGSMAAL ISP LEFT OUTER JOIN TINDSKRIVNING_SVAR ISV ON "
            "ISV.INDSKRIVNING_SPOERGSMAAL_ID = ISP.ID AND ISV.INDSKRIVNING_ID = :INDSKRIVNING_ID "
            "AND ISV.INDSKRIVNING_ID <> 0 WHERE ISP.DELETED = 0 AND ISP.SKOLEAAR = :SKOLEAAR AND "
            "ISP.SKOLEART = 1 AND ISP.KOMMUNE_ID = :KOMMUNE_ID ORDER BY ISP.SORTERING"));
    q.setParam(QStringLiteral("INDSKRIVNING_ID"), props::assigned(id) ? id.toInt() : 0);
    q.setParam(QStringLiteral("SKOLEAAR"), Indskrivning.Skolear());
    q.setParam(QStringLiteral("KOMMUNE_ID"), Indskrivning.Kommune_Id());
    QList<TIndskrivningSvar *> list;
    for (q.execQuery(); !q.eof(); q.next()) {
        // Blank until the answer changes, so an untouched answer is never written.
        auto *s = CreateNew<TIndskrivningSvar>(Database, UnitOfWork);
        s->LoadFromQuery(q);
        s->indskrivning = &Indskrivning;
        list << s;
    }
    return list;
}

void TIndskrivningSvar::LoadFromQuery(db::Query &q)
{
    spoergsmaalId = q.fieldByName(QStringLiteral("INDSKRIVNING_SPOERGSMAAL_ID")).asInteger();
    // Null when the join found no answer; write passes it on as it is.
    svarId = props::nullable(q.fieldByName(QStringLiteral("INDSKRIVNING_SVAR_ID")));
    titel = q.fieldByName(QStringLiteral("TITEL")).asString();
    spoergsmaal = q.fieldByName(QStringLiteral("SPOERGSMAAL")).asString();
    svarType = q.fieldByName(QStringLiteral("SVAR_TYPE")).asInteger();
    // Set directly, since loading is not an edit and must not go through ChangeText.
    svar = SvarTekst(svarType, props::nullable(q.fieldByName(QStringLiteral("SVAR_JANEJ"))),
                     props::nullable(q.fieldByName(QStringLiteral("SVAR_FRITEXT"))));
}

// The check comes before the change, so a refused value leaves the old answer in place. The
// comparison is case-sensitive: "ja" throws for a yes/no question, while an empty text passes and
// clears the answer.
void TIndskrivningSvar::SetSvar(const QString &value)
{
    if (svarType == int(TSvarType::JaNej) && !value.isEmpty() && value != QLatin1String("Ja") &&
        value != QLatin1String("Nej"))
        throw EDataObjectError(QString::fromUtf8("Svaret på \"") + titel +
                               QString::fromUtf8("\" skal være Ja eller Nej."));
    ChangeText(svar, value, 500, QStringLiteral("Svaret"));
}

void TIndskrivningSvar::write()
{
    if (!indskrivning)
        throw ENullPointer(QStringLiteral("Indskrivning er ikke angivet."));
    db::Query q(Database, &UpdateTransaction(),
                QStringLiteral("EXECUTE PROCEDURE INDSKRIVNING_FRITVALG_SP_UI(:SPM_ID, :SVAR_ID, "
                               ":INDSKRIVNING_ID, :SVAR, :SVAR_TYPE)"));
    q.setParam(QStringLiteral("SPM_ID"), spoergsmaalId);
    q.setParam(QStringLiteral("SVAR_ID"), svarId);
    // Asked for at write time, because the enrolment may have had no id when LoadFor ran.
    q.setParam(QStringLiteral("INDSKRIVNING_ID"), indskrivning->GetId());
    // The display text is sent for both types, so a yes/no answer leaves as "Ja", "Nej" or empty
    // and not as a number.
    q.setParam(QStringLiteral("SVAR"), svar);
    q.setParam(QStringLiteral("SVAR_TYPE"), svarType);
    q.execQuery();
}

void TIndskrivningSvar::Insert()
{
    write();
}

void TIndskrivningSvar::Update()
{
    write();
}
