/*
 * Turns the JSON answer about one pupil into memory tables that the import wizard can show, or
 * into an error text saying why that cannot be done. FromResponse does the work in a fixed order:
 * judge the transport result, lay out the columns, parse the body, load status, history and
 * grades, then check the rows. ErrorText carries the verdict between these steps, and the row
 * checks run only while it is still empty. KmdDato is shared with the wizard, so a date is read
 * the same way when it is checked here and when it is bound for the import.
 */
#include "pupils/kmd_elevdata.h"

#include "core/json/json_value.h"
#include "core/memtable/json_memtable.h"
#include "core/net/https_client.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

using memtable::FieldType;
using memtable::MemTable;

// Members the import cannot do without; the others may be missing from a row.
const QStringList kmdHistorikKraevet = {QStringLiteral("SkoleId"), QStringLiteral("FraDato"),
                                        QStringLiteral("Klassebetegnelse")};
const QStringList kmdKarakterKraevet = {QStringLiteral("KarakterMaskeId")};

void kmdAddColumns(MemTable &Table, const QStringList &Fields, const QStringList &Required)
{
    // The last value is 0 for a name in Required and 1 for the others. The previews pass an empty
    // list, so all their columns get 1.
    for (const QString &field : Fields)
        Table.addField({field, FieldType::String, 5000, false, Required.contains(field) ? 0 : 1});
}

// Closes the table before its columns are replaced and leaves it closed, so the caller can still
// add columns of its own before the table is opened or loaded.
void kmdPrepare(MemTable &Table, const QStringList &Fields, const QStringList &Required,
                bool Checked)
{
    Table.close();
    Table.clearFields();
    kmdAddColumns(Table, Fields, Required);
    if (Checked)
        Table.addField({QStringLiteral("CHECKED"), FieldType::Boolean, 0, false, 1});
}

QString kmdText(const MemTable &Table, int Row, const QString &Field)
{
    return Table.value(Row, Table.fieldIndex(Field)).toString().trimmed();
}

bool kmdWhole(const QString &Text)
{
    bool ok = false;
    const double value = Text.toDouble(&ok);
    return ok && value == double(qint64(value));
}

// A row the procedures could not take is refused before anything is shown.
QString kmdCheckHistorik(const MemTable &Table)
{
    // Stops at the first bad row and names it counted from 1, so row 0 is reported as "linje 1".
    // An empty result means that all rows passed.
    for (int row = 0; row < Table.recordCount(); ++row) {
        const auto field = [&](const char *name) {
            return kmdText(Table, row, QLatin1String(name));
        };
        if (!kmdWhole(field("SkoleId")))
            return QStringLiteral("Ugyldigt SkoleId i historik linje %1: '%2'")
                .arg(row + 1)
                .arg(field("SkoleId"));
        // These two may be empty, but a value that is present must be a whole number, because the
        // wizard later rounds it with kmdInt.
        for (const char *name : {"KlasseTrin", "KlasseTypeId"})
            if (!field(name).isEmpty() && !kmdWhole(field(name)))
                return QStringLiteral("Ugyldigt %1 i historik linje %2: '%3'")
                    .arg(QLatin1String(name))
                    .arg(row + 1)
                    .arg(field(name));
        if (!KmdDato(field("FraDato")))
            return QStringLiteral("Ugyldig FraDato i historik linje %1: '%2'")
                .arg(row + 1)
                .arg(field("FraDato"));
        // A history line without an end date is accepted; only a text that KmdDato cannot read is
        // refused.
        if (!field("TilDato").isEmpty() && !KmdDato(field("TilDato")))
            return QStringLiteral("Ugyldig TilDato i historik linje %1: '%2'")
                .arg(row + 1)
                .arg(field("TilDato"));
    }
    return {};
}

// Only the mask id is checked, as the wizard uses it both to find the pupil's existing grade and
// to bind the import. The grades themselves are passed on as text.
QString kmdCheckKarakter(const MemTable &Table)
{
    for (int row = 0; row < Table.recordCount(); ++row)
        if (!kmdWhole(kmdText(Table, row, QStringLiteral("KarakterMaskeId"))))
            return QStringLiteral("Ugyldigt KarakterMaskeId i karakter linje %1: '%2'")
                .arg(row + 1)
                .arg(kmdText(Table, row, QStringLiteral("KarakterMaskeId")));
    return {};
}

// Ticks every row so that the user starts from a full selection and removes what is not wanted.
// The loop moves the current record, hence the return to the first row afterwards.
void kmdCheckAll(MemTable &Table)
{
    const int checked = Table.fieldIndex(QStringLiteral("CHECKED"));
    for (int row = 0; row < Table.recordCount(); ++row) {
        Table.setRecNo(row);
        Table.edit();
        Table.setFieldValue(checked, true);
        Table.post();
    }
    Table.first();
}

} // namespace

// These names serve both as the answer's member names and as column names, and the wizard looks
// its values up by them. A changed name must be changed in the grids and the import binders too.
const QStringList &KmdHistorikFelter()
{
    static const QStringList fields = {QStringLiteral("SKOLEKODE"),
                                       QStringLiteral("SKOLENAVN"),
                                       QStringLiteral("Klassebetegnelse"),
                                       QStringLiteral("KlasseTrin"),
                                       QStringLiteral("KlasseSpor"),
                                       QStringLiteral("KlasseTypeId"),
                                       QStringLiteral("SkoleId"),
                                       QStringLiteral("FraDato"),
                                       QStringLiteral("TilDato"),
                                       QStringLiteral("Trin"),
                                       QStringLiteral("SPOR")};
    return fields;
}

const QStringList &KmdKarakterFelter()
{
    static const QStringList fields = {QStringLiteral("SkoleAar"),
                                       QStringLiteral("Fagkode"),
                                       QStringLiteral("FagTekst"),
                                       QStringLiteral("DisciplinKode"),
                                       QStringLiteral("DisciplinTekst"),
                                       QStringLiteral("Trin"),
                                       QStringLiteral("erFP10"),
                                       QStringLiteral("StandpunktKarakter1"),
                                       QStringLiteral("StandpunktKarakter2"),
                                       QStringLiteral("StandpunktKarakterSidst"),
                                       QStringLiteral("ProeveKarakter"),
                                       QStringLiteral("KarakterMaskeId")};
    return fields;
}

// Takes only the date part: "2023-08-01T00:00:00" gives 1 August 2023, and "01-08-2023" gives
// none.
std::optional<QDate> KmdDato(const QString &Text)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})([T ].*)?$)"));
    const QRegularExpressionMatch m = form.match(Text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks the shape only. "2024-02-30" matches it, and it is isValid that turns it
    // down.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString KmdFejlTekst(const QString &Reason)
{
    return QStringLiteral(
               "Importen af KMD historik til Zop fejlede. Kontakt Brenvik med følgende tekst: %1")
        .arg(Reason);
}

TKmdPersonViewModel::TKmdPersonViewModel() = default;

// FromResponse opens a table that the answer left out, so 0 history lines and 3 grades give true.
// ErrorText is not looked at here, so the caller has to test that first.
bool TKmdPersonViewModel::Loaded() const
{
    return Historik.active() && Karakter.active() &&
           (Historik.recordCount() > 0 || Karakter.recordCount() > 0);
}

// Always returns a model, also on failure. After a transport failure its tables have no columns
// and are not open; in the other cases the two KMD tables and both previews are open on return.
std::unique_ptr<TKmdPersonViewModel> TElevdataService::FromResponse(const QString &Cpr,
                                                                    const THTMLResponse &Response)
{
    auto model = std::make_unique<TKmdPersonViewModel>();
    // A time-out or a refusal without a reason phrase is a failure too, not an empty answer.
    QString failure = Response.ErrorText;
    // A given ErrorText wins over the status code. Without one, code 0 is reported as no answer
    // and 404 as "HTTP-status 404", while 200 to 299 go on to the parsing.
    if (failure.isEmpty() && (Response.StatusCode < 200 || Response.StatusCode >= 300))
        failure = Response.StatusCode == 0
                      ? QStringLiteral("Ingen svar fra serveren")
                      : QStringLiteral("HTTP-status %1").arg(Response.StatusCode);
    if (!failure.isEmpty()) {
        model->ErrorText = KmdFejlTekst(failure);
        return model;
    }
    // The columns must be in place before loading, since kmdCheckAll needs CHECKED. The ZOP_
    // columns stay empty here; the wizard fills them from the pupil's existing grades.
    kmdPrepare(model->Historik, KmdHistorikFelter(), kmdHistorikKraevet, true);
    kmdPrepare(model->Karakter, KmdKarakterFelter(), kmdKarakterKraevet, true);
    for (const char *zop :
         {"ZOP_SP1_KARAKTER", "ZOP_SP2_KARAKTER", "ZOP_SPS_KARAKTER", "ZOP_PRV_KARAKTER"})
        model->Karakter.addField({QLatin1String(zop), FieldType::String, 2, false, 1});
    std::unique_ptr<TpzJSONbase> root;
    try {
        root = TpzJSON::Parse(Response.Body);
    } catch (const std::exception &) {
        // An unreadable body is handled like an empty object. It gives no rows, so the user gets
        // the message about neither history nor grades further down.
        root.reset();
    }
    if (!root || root->SelfType() != jsObject)
        root = std::make_unique<TpzJSONobject>();
    // The cast holds because the root is either an object by its SelfType or the empty object
    // created just above.
    const auto &answer = static_cast<const TpzJSONobject &>(*root);
    try {
        for (int i = 0; i < answer.GetCount(); ++i) {
            const QString name = answer.NameAt(i);
            const TpzJSONbase *member = answer.FieldAt(i);
            if (!member)
                continue;
            if (name == u"Status" && member->SelfType() == jsObject) {
                model->Status.close();
                model->Status.clearFields();
                TJSONUtildxMemDataset::LoadFromJSON(member, model->Status, TJSONTooLong::Refuse);
                const auto &status = static_cast<const TpzJSONobject &>(*member);
                const TpzJSONbase *kode = status.FieldByName(u"StatusKode");
                const TpzJSONbase *tekst = status.FieldByName(u"StatusTekst");
                bool ok = false;
                // A missing StatusKode counts as 0, which means no error here.
                const QString kodeTekst = kode ? kode->GetValue().toString() : QStringLiteral("0");
                const int code = kodeTekst.toInt(&ok);
                // A code that is not a number stops the load, except JSON null, where the failed
                // toInt leaves 0 in code.
                if (!ok && kode && kode->SelfType() != jsNull)
                    throw std::runtime_error(
                        QStringLiteral("Ugyldig StatusKode '%1'").arg(kodeTekst).toStdString());
                if (code == 1)
                    model->ErrorText = QStringLiteral("Cprnr %1 kendes ikke hos Kmd").arg(Cpr);
                else if (code != 0)
                    model->ErrorText =
                        KmdFejlTekst(QStringLiteral("(Fejlkode %1) %2")
                                         .arg(code)
                                         .arg(tekst ? tekst->GetValue().toString() : QString()));
            } else if (name == u"Historik" && member->SelfType() == jsList) {
                TJSONUtildxMemDataset::LoadFromJSON(member, model->Historik, TJSONTooLong::Refuse);
                kmdCheckAll(model->Historik);
            } else if (name == u"Karakter" && member->SelfType() == jsList) {
                TJSONUtildxMemDataset::LoadFromJSON(member, model->Karakter, TJSONTooLong::Refuse);
                kmdCheckAll(model->Karakter);
            }
        }
    } catch (const std::exception &e) {
        // A failure while loading replaces any status message set before it.
        model->ErrorText = KmdFejlTekst(QString::fromUtf8(e.what()));
    }
    // Runs only without an earlier error, so that an unknown pupil, who also comes without rows,
    // keeps the more precise message from StatusKode 1.
    if (model->ErrorText.isEmpty() && (!model->Historik.active() || model->Historik.isEmpty()) &&
        (!model->Karakter.active() || model->Karakter.isEmpty()))
        model->ErrorText = KmdFejlTekst(QStringLiteral("Svaret indeholder hverken historik eller "
                                                       "karakterer for cprnr %1")
                                            .arg(Cpr));
    if (model->ErrorText.isEmpty()) {
        // The grades are checked only when the history passed, so the user sees one reason at a
        // time.
        QString fejl = model->Historik.active() ? kmdCheckHistorik(model->Historik) : QString();
        if (fejl.isEmpty() && model->Karakter.active())
            fejl = kmdCheckKarakter(model->Karakter);
        if (!fejl.isEmpty())
            model->ErrorText = KmdFejlTekst(fejl);
    }
    // The previews have the answer's columns and the outcome of each row's import.
    kmdPrepare(model->HistorikPreview, KmdHistorikFelter(), {}, false);
    model->HistorikPreview.addField({QStringLiteral("STATUS_TEXT"), FieldType::String, 500});
    model->HistorikPreview.open();
    kmdPrepare(model->KarakterPreview, KmdKarakterFelter(), {}, false);
    model->KarakterPreview.addField({QStringLiteral("STATUS_TEXT"), FieldType::String, 500});
    model->KarakterPreview.open();
    // Opens a table whose list was not in the answer, because Loaded requires both to be active.
    if (!model->Historik.active())
        model->Historik.open();
    if (!model->Karakter.active())
        model->Karakter.open();
    return model;
}
