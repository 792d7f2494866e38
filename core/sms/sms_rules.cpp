/*
 * Prepares, prices and sends a text message to a group of persons. HentSmsModtagere reads the
 * receivers and CollectSmsNumbers reduces them to the numbers, whose count SmsPrice takes and
 * whose list PostSms sends. PostSms neither filters nor prices, so a caller must do both
 * beforehand. No state is kept between calls.
 */
#include "core/sms/sms_rules.h"

#include "core/cpr/rest_post.h"
#include "core/db/query.h"
#include "core/json/json_value.h"
#include "core/mail/id_list.h"
#include "core/net/rest_factory.h"
#include "core/user/bruger.h"

db::Decimal DefaultSmsPris()
{
    // The value is 20 units at scale 2, that is 0.20.
    return db::Decimal(20, 2);
}

db::Decimal HentSmsPris(db::Database &database, db::Transaction &transaction)
{
    db::Query q(database, transaction, QStringLiteral("SELECT SMS_PRIS FROM HENT_SMS_PRIS"));
    q.execQuery();
    // A row whose price is NULL also gets the default.
    if (q.eof() || q.fieldByName(QStringLiteral("SMS_PRIS")).isNull())
        return DefaultSmsPris();
    // Four decimals are kept here; SmsPrice goes down to two only after multiplying.
    return q.fieldByName(QStringLiteral("SMS_PRIS")).asDecimal(4);
}

std::vector<TSmsModtager> HentSmsModtagere(db::Database &database, db::Transaction &transaction,
                                           const QString &personIds)
{
    const QList<int> ids = ParseIdList(personIds);
    std::vector<TSmsModtager> result;
    // Without ids there is nothing for the IN clause to list, so no query is run.
    if (ids.isEmpty())
        return result;
    // COALESCE keeps a missing last name from turning the whole name NULL. Persons with equal
    // SORT_ORDER come in no fixed order.
    db::Query q(database, transaction,
                QStringLiteral("SELECT P.ID, P.FORNAVN || COALESCE(' ' || P.EFTERNAVN, '') AS "
                               "CONCATENATION, P.TLF_MOBIL, CASE WHEN COALESCE(TLF_MOBIL, '') = '' "
                               "THEN 0 ELSE 1 END AS SORT_ORDER FROM TPERSON P WHERE ") +
                    IdInClause(QStringLiteral("P.ID"), ids) +
                    QStringLiteral(" ORDER BY SORT_ORDER DESC"));
    for (q.execQuery(); !q.eof(); q.next()) {
        TSmsModtager m;
        m.Id = q.fieldByName(QStringLiteral("ID")).asInteger();
        m.Navn = q.fieldByName(QStringLiteral("CONCATENATION")).asString().left(101);
        m.TlfMobil = q.fieldByName(QStringLiteral("TLF_MOBIL")).asString().left(50);
        result.push_back(m);
    }
    return result;
}

QStringList CollectSmsNumbers(const std::vector<TSmsModtager> &modtagere)
{
    QStringList numbers;
    for (const TSmsModtager &m : modtagere) {
        // Numbers are compared as exact text, so one number written in two ways stays twice.
        if (m.TlfMobil.isEmpty() || m.TlfMobil == u"0" || numbers.contains(m.TlfMobil))
            continue;
        numbers.append(m.TlfMobil);
    }
    return numbers;
}

int SmsParts(int textLength)
{
    return textLength / 160 + 1;
}

db::Decimal SmsPrice(int numberCount, const QString &text, const db::Decimal &pricePerPart)
{
    // SmsParts(0) is 1, so an empty text would otherwise cost one part per number.
    if (text.isEmpty())
        return db::Decimal(0, 2);
    // The cast comes first so that the whole product is 64-bit. Three numbers, 200 characters and
    // 20 units at scale 2 give 3 * 2 * 20 = 120 units, or 1.20.
    const qint64 units = qint64(numberCount) * SmsParts(int(text.size())) * pricePerPart.units;
    return db::Decimal(units, pricePerPart.scale).rescaled(2);
}

QByteArray BuildSmsJson(const QString &text, const QStringList &numbers)
{
    TpzJSONobject body;
    body.AddNode(QStringLiteral("Tekst"), TpzJSONstring::NewFrom(text));
    auto list = std::make_unique<TpzJSONlist>();
    for (const QString &number : numbers)
        list->Add(TpzJSONstring::NewFrom(number));
    // The move hands the list to body, so it must be filled before this.
    body.AddNode(QStringLiteral("Telefonnumre"), std::move(list));
    return TpzJSON::ToText(&body);
}

QString SmsPath(int schoolCode)
{
    return QStringLiteral("/REST/%1/SMSBesked").arg(schoolCode);
}

void PostSms(const QString &text, const QStringList &numbers)
{
    PostJsonOrRaise(RestUrl(SmsPath(Bruger().GetAktuelSkoleKode().toInt())),
                    BuildSmsJson(text, numbers));
}
