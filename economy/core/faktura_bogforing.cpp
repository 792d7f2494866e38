/*
 * Posts vouchers and merges unposted ones into fewer. Posting takes a comma list of ids, checks
 * the chosen vouchers and marks them as posted; InvoiceLineBuilder then turns each into lines with
 * dimension values in memory tables, which BuildPostings and InsertPostings carry on. Merging
 * comes in two forms: one works statement by statement in the database, the other changes the
 * lines in memory and writes back the differences. The statements run in the caller's transaction,
 * which is started when needed but not ended here, so the caller must commit it, or roll it back
 * after an exception.
 */
#include "economy/core/faktura_bogforing.h"

#include "core/db/database.h"
#include "core/db/decimal.h"
#include "core/db/query.h"
#include "core/memtable/memtable.h"
#include "economy/core/bilags_historik.h"
#include "economy/core/bogforing.h"
#include "economy/core/faktura_rules.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"
#include "economy/core/uvo_std_dialogs.h"

#include <algorithm>
#include <QDate>
#include <QHash>
#include <QSet>
#include <stdexcept>
#include <utility>

using memtable::MemTable;

namespace {

[[noreturn]] void fbFail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// An invalid variant and a null one both count as no value, so a caller may pass QVariant() for a
// missing date.
bool fbNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The ids of a comma list in order, each once. Anything but whole numbers is refused, so that a
// list can never change a statement.
QList<int> fbIds(const QString &CommaList)
{
    // The list keeps the order and the set finds repeats: "5, 3,5" gives 5 and 3. Empty parts are
    // skipped, so "" or "," gives an empty list, but a part of blanks alone fails the number test
    // and raises.
    QList<int> ids;
    QSet<int> seen;
    for (const QString &part : CommaList.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok)
            fbFail(QStringLiteral("Ugyldigt bilags-id: \"%1\"").arg(part.trimmed()));
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

QString fbList(const QList<int> &Ids)
{
    QStringList parts;
    parts.reserve(Ids.size());
    for (int id : Ids)
        parts << QString::number(id);
    return parts.join(u',');
}

// The ids have been through fbIds or were read from the database, so only numbers reach the
// statement text. The callers here leave early on an empty list, so a clause over no ids is not
// asked for; keep that in a new caller.
QString fbIn(const QString &Field, const QList<int> &Ids)
{
    return UvoBuildInClause(Field, fbList(Ids), 1000);
}

// A heading line of a voucher as the first merge selects them.
const QString headingCondition =
    QStringLiteral("BL.VARE_ID IS NULL AND BL.MOMSTYPE_ID IS NULL AND BL.VARENR IS NULL AND "
                   "BL.STKPRIS = 0");

// Shows the posting progress and hides it again however the run ends.
class ProgressSteps
{
public:
    explicit ProgressSteps(TVindropOkonomiSystem &System)
        : system(System)
    {}
    // Runs on a normal return and when an exception unwinds the posting, so no failing path has to
    // hide the progress itself.
    ~ProgressSteps() { system.HideProgress(); }
    void step(int Position)
    {
        system.ShowProgress(7, Position, true, QStringLiteral("Bogfører fakturaer"));
    }

private:
    TVindropOkonomiSystem &system;
};

// The busy window of a merge, closed however the merge ends.
class BusyWindow
{
public:
    // Making the object shows nothing yet; show() may be called again to change the text, and the
    // one destructor ends it.
    explicit BusyWindow(TVindropOkonomiSystem &System)
        : system(System)
    {}
    ~BusyWindow() { system.HideSpinner(); }
    void show(const QString &Text) { system.ShowSpinner(Text, true); }

private:
    TVindropOkonomiSystem &system;
};

// Builds the posting lines of vouchers, one after the other, with its statements prepared once
// and the VAT types read once per run.
class InvoiceLineBuilder
{
public:
    // build and vatType read the columns by position, so a change to a select list must be matched
    // there. The head select leaves out vouchers of type O, and a null type counts as F. The line
    // select also fetches the account of the line's item, as a fallback for a sales line without
    // an account of its own.
    InvoiceLineBuilder(TVindropOkonomiSystem &System, db::Transaction &Transaction)
        : system(System)
        , tr(Transaction)
        , head(System.Database(), Transaction,
               QStringLiteral("SELECT B.PARTNERNR, B.PARTNER_FORNAVN, B.PARTNER_EFTERNAVN, B.ID, "
                              "B.PARTNER_ID, B.NUMMER, B.FORFALDSDATO, B.KREDITOR_FAKTURANR, "
                              "COALESCE(B.FORVENTET_BOGFORINGSDATO, B.FAKTURADATO) AS DATO FROM "
                              "TUVOPA_BILAG B WHERE B.DELETED = 0 AND B.REGNSKABS_ID = "
                              ":REGNSKABS_ID AND COALESCE(B.BILAGSTYPE, 'F') <> :BILAGSTYPE AND "
                              "B.ID = :BILAGS_ID"))
        , lines(System.Database(), Transaction,
                QStringLiteral("SELECT BL.ID, BL.TEKST, BL.VARE_ID, BL.KONTO_ID, (SELECT "
                               "V.KONTO_ID FROM SP_UVO_VARE(BL.VARE_ID, BL.REGNSKABS_ID) V) AS "
                               "VARE_KONTO_ID, BL.MOMSTYPE_ID, BL.MOMSBELOB, BL.ANTAL, BL.STKPRIS, "
                               "(SELECT D.IDENT FROM SP_UVO_GET_DIM_IDENT(BL.REGNSKABS_ID, "
                               "'TUVOPA_BILAGSLINJE', BL.ID) D) AS DIM_IDENT FROM "
                               "TUVOPA_BILAGSLINJE BL WHERE BL.BILAGS_ID = :BILAGS_ID AND "
                               "BL.DELETED = 0 AND BL.REGNSKABS_ID = :REGNSKABS_ID ORDER BY BL.ID"))
        , momstype(System.Database(), Transaction,
                   QStringLiteral("SELECT M.BETEGNELSE, M.KONTO_ID, M.BOGFOR_IKKE_MOMS FROM "
                                  "TUVOFI_MOMSTYPE M WHERE M.ID = :MOMSTYPE_ID"))
    {}

    void build(int InvoiceId, MemTable &Lines, MemTable &LineDims, bool Purchase,
               const QVariant &PostingDate);

private:
    // A voucher line as read, with the facts the checks need but the posting rules do not. The
    // text is kept here because it is looked up again by line id when purchases are posted. An
    // account of 0 stands for none.
    struct ReadLine
    {
        TFakturaLinje line;
        QString tekst;
        bool priced = false;
        bool hasVare = false;
        int ownKonto = 0;
        int vareKonto = 0;
    };

    // Gives a VAT type from the cache, or reads it once. An unknown id is cached too, with Found
    // left unset, so that CheckVatType can judge it. Use the returned reference before asking for
    // another type, as an insert may move the stored entries.
    const TMomstypeInfo &vatType(int Id);
    int append(MemTable &Lines, int InvoiceId, const QVariant &Dato, int KontoId,
               const QString &Tekst, const QVariant &PartnerId, const db::Decimal &Belob,
               const QString &Bilagsnr, const QVariant &Forfald);
    void dimensions(MemTable &LineDims, int RecId, const TFakturaLinje &Line);

    TVindropOkonomiSystem &system;
    db::Transaction &tr;
    db::Query head;
    db::Query lines;
    db::Query momstype;
    QHash<int, TMomstypeInfo> vatTypes;
};

const TMomstypeInfo &InvoiceLineBuilder::vatType(int Id)
{
    auto it = vatTypes.find(Id);
    if (it != vatTypes.end())
        return it.value();
    TMomstypeInfo info;
    momstype.close();
    momstype.setParam(QStringLiteral("MOMSTYPE_ID"), Id);
    momstype.execQuery();
    if (!momstype.eof()) {
        info.Found = true;
        info.Betegnelse = momstype.field(0).asString();
        // A null account becomes 0, the same mark for no account as on the lines.
        info.KontoId = momstype.field(1).isNull() ? 0 : momstype.field(1).asInteger();
        info.BogforIkkeMoms = !momstype.field(2).isNull() && momstype.field(2).asInteger() == 1;
    }
    momstype.close();
    return vatTypes.insert(Id, info).value();
}

// Adds one posting line and returns its record id, which dimension rows store in REL_REC_ID to
// point back at it. The ID column holds the voucher's id, so it is the same for all lines of one
// voucher and cannot serve as that link.
int InvoiceLineBuilder::append(MemTable &Lines, int InvoiceId, const QVariant &Dato, int KontoId,
                               const QString &Tekst, const QVariant &PartnerId,
                               const db::Decimal &Belob, const QString &Bilagsnr,
                               const QVariant &Forfald)
{
    Lines.append();
    Lines.setFieldValue(QStringLiteral("ID"), InvoiceId);
    Lines.setFieldValue(QStringLiteral("DATO"), Dato);
    Lines.setFieldValue(QStringLiteral("KONTO_ID"), KontoId);
    Lines.setFieldValue(QStringLiteral("TEKST"), Tekst);
    Lines.setFieldValue(QStringLiteral("PARTNER_ID"), PartnerId);
    Lines.setFieldValue(QStringLiteral("BELOB"), QVariant::fromValue(Belob));
    Lines.setFieldValue(QStringLiteral("BILAGSNR"), Bilagsnr);
    Lines.setFieldValue(QStringLiteral("FORFALDSDATO"), Forfald);
    Lines.post();
    // Read after post, while the new row is the current one.
    return Lines.fieldValue(QString::fromLatin1(MemTable::RecIdField)).toInt();
}

void InvoiceLineBuilder::dimensions(MemTable &LineDims, int RecId, const TFakturaLinje &Line)
{
    // A line without values has nothing to look up.
    if (!Line.DimIdent.isEmpty())
        LoadDimensionValues(RecId, QStringLiteral("TUVOPA_BILAGSLINJE"), LineDims, Line.Id, tr);
}

// Reads the head, then all lines, checks them, and only then appends. For a purchase each line
// with a total gives an expense and a creditor line; for a sale the lines are first grouped by
// GroupSalesLines into income and debtor lines. VAT lines of their own come last. The tables must
// be open with their fields in place, and earlier vouchers' rows in them are kept.
void InvoiceLineBuilder::build(int InvoiceId, MemTable &Lines, MemTable &LineDims, bool Purchase,
                               const QVariant &PostingDate)
{
    const TUvoConfig &config = system.Config();
    head.close();
    head.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    head.setParam(QStringLiteral("BILAGSTYPE"), QStringLiteral("O"));
    head.setParam(QStringLiteral("BILAGS_ID"), InvoiceId);
    head.execQuery();
    // A deleted voucher, one of another set of books or one of type O gives no row; it is passed
    // over without an error and adds nothing.
    if (head.eof()) {
        head.close();
        return;
    }
    // The values are copied out before the query is closed, as it is used again for the next
    // voucher.
    const QString customer = InvoiceCustomerText(head.field(0).asString(), head.field(1).asString(),
                                                 head.field(2).asString());
    const QVariant partnerId = head.field(4).variant();
    const QString nummer = head.field(5).asString();
    const QVariant forfald = head.field(6).variant();
    const QString kreditorFakturanr = head.field(7).asString();
    // A sale gets the date chosen for the run. A purchase comes here with a null date and uses its
    // expected posting date or, failing that, its invoice date, the same rule as the update in
    // PostInvoices.
    const QVariant dato = fbNull(PostingDate) ? head.field(8).variant() : PostingDate;
    head.close();

    if (fbNull(forfald))
        fbFail(QStringLiteral("Forfaldsdato er ikke udfyldt!"));

    QList<ReadLine> read;
    lines.close();
    lines.setParam(QStringLiteral("BILAGS_ID"), InvoiceId);
    lines.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
    for (lines.execQuery(); !lines.eof(); lines.next()) {
        ReadLine r;
        r.line.Id = lines.field(0).asInteger();
        r.tekst = lines.field(1).asString();
        r.hasVare = !lines.field(2).isNull();
        r.ownKonto = lines.field(3).isNull() ? 0 : lines.field(3).asInteger();
        r.vareKonto = lines.field(4).isNull() ? 0 : lines.field(4).asInteger();
        r.line.MomstypeId = lines.field(5).isNull() ? 0 : lines.field(5).asInteger();
        r.line.Momsbelob =
            lines.field(6).isNull() ? db::Decimal(0, 2) : lines.field(6).asDecimal(2);
        const bool hasStkpris = !lines.field(8).isNull();
        const db::Decimal stkpris = hasStkpris ? lines.field(8).asDecimal(2) : db::Decimal(0, 2);
        // A line with no price or a price of 0.00, such as a heading, is not priced and is spared
        // the account checks below.
        r.priced = hasStkpris && stkpris.units != 0;
        // A line without quantity or price has no total, as ANTAL * STKPRIS is then null.
        r.line.LinjeTotal = lines.field(7).isNull()
                                ? db::Decimal(0, 2)
                                : LineTotal(lines.field(7).asInteger(), stkpris);
        r.line.DimIdent = lines.field(9).asString();
        // A purchase line must carry its own account. A sales line prefers its own and falls back
        // on the item's: own 0 and item 4010 give 4010, while own 1200 and item 4010 give 1200.
        if (Purchase)
            r.line.KontoId = r.ownKonto;
        else
            r.line.KontoId = r.ownKonto > 0 ? r.ownKonto : r.vareKonto;
        read.append(r);
    }
    lines.close();

    for (const ReadLine &r : std::as_const(read)) {
        if (!r.priced)
            continue;
        // Refuses a priced sales line for which the item look-up gave an account although the line
        // names no item.
        if (!Purchase && !r.hasVare && r.vareKonto > 0)
            fbFail(QStringLiteral("Faktura til \"%1\" har varelinjer uden gyldig varereference.")
                       .arg(customer));
        // Without this a priced line would be posted to account 0. The error names the customer
        // text, as the user chose several vouchers at once.
        if ((Purchase && r.ownKonto <= 0) || (!Purchase && r.vareKonto <= 0 && r.ownKonto <= 0))
            fbFail(QStringLiteral("Faktura til \"%1\", har varerlinjer hvor varen er uden konto "
                                  "eller er blevet slettet.")
                       .arg(customer));
    }

    // The account that takes the other side of each line, the creditor or the debtor one. It is
    // demanded before any number is drawn, so a missing setting does not use one up.
    const int collective = Purchase ? config.SAMLEKREDITOR_KONTO_ID : config.SAMLEDEBITOR_KONTO_ID;
    if (collective <= 0)
        fbFail(
            Purchase
                ? QStringLiteral("Kreditor samlekonto er ikke sat korrekt op under indstillinger")
                : QStringLiteral("Debitor samlekonto er ikke sat korrekt op under indstillinger"));

    // Unpriced lines are kept in the list; their total is 0.00, so they change no sum, but their
    // VAT amounts still reach SumVatByType.
    QList<TFakturaLinje> posted;
    db::Decimal total(0, 2);
    for (const ReadLine &r : std::as_const(read)) {
        posted.append(r.line);
        total = AddAmounts(total, r.line.LinjeTotal);
    }

    // The VAT types are checked before anything is appended: whether a type's VAT is posted on
    // its own decides the income and expense amounts.
    const bool vatInUse = config.VIS_MOMS;
    const QList<TMomsSum> sums = SumVatByType(posted);
    QSet<int> vatIntoIncome;
    // Points into sums, which is const and lives to the end of the method, so the pointers stay
    // valid until the VAT lines are written.
    QList<std::pair<const TMomsSum *, int>> vatLines;
    for (const TMomsSum &sum : sums) {
        const TMomstypeInfo &type = vatType(sum.MomstypeId);
        bool post = false;
        const QString error = CheckVatType(sum.MomstypeId, type, vatInUse, post);
        if (!error.isEmpty())
            fbFail(error);
        // Each VAT type ends in exactly one of the two places: it gets a posting of its own, or
        // its id is handed to the amount rules as VAT that belongs in the income or expense.
        if (post)
            vatLines.append({&sum, type.KontoId});
        else
            vatIntoIncome.insert(sum.MomstypeId);
    }

    QString bilagsnr;
    QString vatText;
    if (Purchase) {
        // A purchase is posted under the number the voucher already has, so no new one is drawn.
        bilagsnr = nummer;
        if (!sums.isEmpty())
            vatText = vatType(sums.first().MomstypeId).Betegnelse;
        QList<TFakturaLinje> ordered = posted;
        // Orders by account, then by amount. The sort is stable, so lines equal in both keep the
        // order of their ids in which they were read.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const TFakturaLinje &a, const TFakturaLinje &b) {
                             if (a.KontoId != b.KontoId)
                                 return a.KontoId < b.KontoId;
                             return a.LinjeTotal.units < b.LinjeTotal.units;
                         });
        const QString creditorText = PurchasePostingText(kreditorFakturanr);
        QHash<int, QString> texts;
        for (const ReadLine &r : std::as_const(read))
            texts.insert(r.line.Id, r.tekst);
        for (const TFakturaLinje &l : std::as_const(ordered)) {
            // A line with a total of 0.00 gives neither side, so its VAT amount gets no creditor
            // posting here.
            if (l.LinjeTotal.units == 0)
                continue;
            const int expense =
                append(Lines, InvoiceId, dato, l.KontoId, texts.value(l.Id), partnerId,
                       PurchaseExpenseAmount(l, vatInUse, vatIntoIncome), bilagsnr, QVariant());
            dimensions(LineDims, expense, l);
            // The creditor side takes the line total and its VAT together: 100.00 and 25.00 are
            // added to 125.00 before the sign is turned. It alone carries the due date; the
            // expense line gets none. Both get the dimensions of the same voucher line.
            const int creditor =
                append(Lines, InvoiceId, dato, collective, creditorText, partnerId,
                       NegatedAmount(AddAmounts(l.LinjeTotal, l.Momsbelob)), bilagsnr, forfald);
            dimensions(LineDims, creditor, l);
        }
    } else {
        // Drawn once the voucher has passed its checks, in a transaction of its own: the number
        // stays used whatever becomes of the run.
        system.Config().NextNumber(QStringLiteral("BILAG"), 1, bilagsnr, 0, true, nullptr);
        const QString text = InvoicePostingText(nummer, total);
        vatText = text;
        // The groups know only the id of their last line, so its dimension text is looked up here.
        QHash<int, QString> dimIdents;
        for (const TFakturaLinje &l : std::as_const(posted))
            dimIdents.insert(l.Id, l.DimIdent);
        // A group stands for several voucher lines but can carry one set of dimensions, that of
        // its last line. Income and debtor are tested apart, as one may be zero while the other is
        // not. The due date goes on the debtor line alone.
        for (const TFakturaGruppe &g : GroupSalesLines(posted, vatInUse, vatIntoIncome)) {
            TFakturaLinje last;
            last.Id = g.LastLineId;
            last.DimIdent = dimIdents.value(g.LastLineId);
            if (g.Income.units != 0) {
                const int income = append(Lines, InvoiceId, dato, g.KontoId, text, partnerId,
                                          g.Income, bilagsnr, QVariant());
                dimensions(LineDims, income, last);
            }
            if (g.Debtor.units != 0) {
                const int debtor = append(Lines, InvoiceId, dato, collective, text, partnerId,
                                          g.Debtor, bilagsnr, forfald);
                dimensions(LineDims, debtor, last);
            }
        }
    }
    // These lines get neither a due date nor dimensions, as a VAT sum may gather several voucher
    // lines. A type whose amounts cancel out, such as 25.00 and -25.00, gives no line.
    for (const auto &[sum, kontoId] : std::as_const(vatLines)) {
        if (sum->Sum.units != 0)
            append(Lines, InvoiceId, dato, kontoId, vatText, partnerId, sum->Sum, bilagsnr,
                   QVariant());
    }
}

// What PostInvoices must know of a chosen voucher before it changes anything: request means type
// O, and posted means it has a posting group or a posting date, either one being enough.
struct ChosenHead
{
    int id = 0;
    QString nummer;
    bool request = false;
    bool posted = false;
};

} // namespace

// Tells whether the chosen vouchers are purchases, subsystem K. A null or empty subsystem counts
// as D, so one voucher with K and one with null give two kinds and raise. An empty list, or ids
// with no live voucher in the set of books, give false.
bool InvoicesArePurchases(const QString &InvoiceIds, db::Transaction &Transaction)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const QList<int> ids = fbIds(InvoiceIds);
    if (ids.isEmpty())
        return false;
    Transaction.startIfNeeded();
    db::Query q(system.Database(), Transaction,
                QStringLiteral("SELECT DISTINCT CASE COALESCE(BH.DELSYSTEM, '') WHEN '' THEN 'D' "
                               "ELSE BH.DELSYSTEM END AS DELSYSTEM FROM TUVOPA_BILAG BH WHERE "
                               "BH.DELETED = 0 AND BH.REGNSKABS_ID = :REGNSKABS_ID AND ") +
                    fbIn(QStringLiteral("BH.ID"), ids));
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    QStringList kinds;
    // DISTINCT leaves one row for each kind, so the number of rows tells whether the choice is
    // mixed. The value is trimmed so that padding blanks do not spoil the comparison with K.
    for (q.execQuery(); !q.eof(); q.next())
        kinds << q.field(0).asString().trimmed();
    q.close();
    if (kinds.isEmpty())
        return false;
    if (kinds.size() > 1)
        fbFail(QStringLiteral("Kreditor og debitor kan ikke bogføres sammen!"));
    return kinds.first() == u"K";
}

// Builds the lines of one voucher into the caller's tables without marking it as posted. For a
// sale it still draws a voucher number, which stays used, so a second call for the same voucher
// takes another one.
void BuildInvoicePostings(int InvoiceId, MemTable &Lines, MemTable &LineDims, bool Purchase,
                          const QVariant &PostingDate, db::Transaction &Transaction)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    Transaction.startIfNeeded();
    InvoiceLineBuilder builder(system, Transaction);
    builder.build(InvoiceId, Lines, LineDims, Purchase, PostingDate);
}

// Posts the chosen vouchers as one group and returns true, or returns false when there is nothing
// to post or the user gives no date; BogfGrp is then unchanged. After a sale PostingDate holds the
// chosen date, after purchases it is null because each keeps its own. An exception may come after
// some vouchers are updated, so the caller must then roll back.
bool PostInvoices(const QString &InvoiceIds, db::Transaction &Transaction, int &BogfGrp,
                  QVariant &PostingDate, QWidget *Owner)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    TUvoConfig &config = system.Config();
    PostingDate = QVariant();
    const QList<int> ids = fbIds(InvoiceIds);
    if (ids.isEmpty())
        return false;
    Transaction.startIfNeeded();
    // Also refuses a mix of purchases and sales, before the user is asked for anything.
    const bool purchase = InvoicesArePurchases(fbList(ids), Transaction);

    // The chosen live vouchers of the set of books; one already posted refuses the whole run.
    QHash<int, ChosenHead> heads;
    {
        db::Query q(system.Database(), Transaction,
                    QStringLiteral("SELECT B.ID, B.NUMMER, COALESCE(B.BILAGSTYPE, 'F'), "
                                   "IIF(B.BOGFGRP IS NULL AND B.BOGFORINGSDATO IS NULL, 0, 1) "
                                   "FROM TUVOPA_BILAG B WHERE B.DELETED = 0 AND B.REGNSKABS_ID = "
                                   ":REGNSKABS_ID AND ") +
                        fbIn(QStringLiteral("B.ID"), ids));
        q.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
        for (q.execQuery(); !q.eof(); q.next()) {
            ChosenHead h;
            h.id = q.field(0).asInteger();
            h.nummer = q.field(1).asString();
            h.request = q.field(2).asString().trimmed() == u"O";
            h.posted = q.field(3).asInteger() == 1;
            heads.insert(h.id, h);
        }
        q.close();
    }
    QList<int> toPost;
    // Goes by the caller's list, not by the hash, so vouchers are numbered in the order they were
    // given. Ids not found are passed over and requests are dropped, but a posted voucher raises
    // first, even if it is a request.
    for (int id : ids) {
        const auto it = heads.constFind(id);
        if (it == heads.constEnd())
            continue;
        if (it->posted)
            fbFail(QStringLiteral("Bilaget er allerede bogført: ") + it->nummer);
        if (!it->request)
            toPost.append(id);
    }
    if (toPost.isEmpty())
        return false;

    QDate dato;
    // Asked before a posting group or an invoice number is drawn, so a cancelled dialog leaves no
    // trace.
    if (!purchase) {
        if (!AskBogforingsdato(Owner, QStringLiteral("Bogføringdato"), dato) || !dato.isValid())
            return false;
        PostingDate = dato;
    }

    BogfGrp = UvoNextPostingGroupNo(Transaction);
    MemTable lines(true);
    MemTable postings(true);
    MemTable lineDims(true);
    MemTable postingDims(true);
    // The fields must be added before the tables are opened. Each line table has a dimension table
    // beside it, joined by REL_REC_ID.
    BogforingAddLineFields(lines);
    BogforingAddPostingFields(postings);
    BogforingAddDimensionFields(lineDims);
    BogforingAddDimensionFields(postingDims);
    lines.open();
    postings.open();
    lineDims.open();
    postingDims.open();

    ProgressSteps progress(system);
    progress.step(1);
    // Only a live, unposted voucher of the set of books that is no request is updated; RETURNING
    // tells whether the row was, so that a voucher another run has just posted is refused.
    db::Query update(
        system.Database(), Transaction,
        purchase
            ? QStringLiteral("UPDATE TUVOPA_BILAG B SET B.BOGFORINGSDATO = "
                             "COALESCE(B.FORVENTET_BOGFORINGSDATO, B.FAKTURADATO), B.BOGFGRP = "
                             ":BOGFGRP WHERE B.ID = :BILAGS_ID AND COALESCE(B.BILAGSTYPE, 'F') <> "
                             ":BILAGSTYPE AND B.DELETED = 0 AND B.REGNSKABS_ID = :REGNSKABS_ID AND "
                             "B.BOGFGRP IS NULL AND B.BOGFORINGSDATO IS NULL RETURNING B.ID")
            : QStringLiteral("UPDATE TUVOPA_BILAG B SET B.BOGFORINGSDATO = :BOGFOR_DATO, "
                             "B.FAKTURADATO = :BOGFOR_DATO, B.NUMMER = :NUMMER, B.BOGFGRP = "
                             ":BOGFGRP WHERE B.ID = :BILAGS_ID AND COALESCE(B.BILAGSTYPE, 'F') <> "
                             ":BILAGSTYPE AND B.DELETED = 0 AND B.REGNSKABS_ID = :REGNSKABS_ID AND "
                             "B.BOGFGRP IS NULL AND B.BOGFORINGSDATO IS NULL RETURNING B.ID"));
    // Prepared once and run for each voucher with new parameters. The two forms differ in that a
    // purchase keeps its number and dates itself, while a sale gets the chosen date as both
    // posting and invoice date, and a new number.
    update.prepare();
    progress.step(2);
    for (int id : std::as_const(toPost)) {
        update.close();
        update.setParam(QStringLiteral("BOGFGRP"), BogfGrp);
        update.setParam(QStringLiteral("BILAGS_ID"), id);
        update.setParam(QStringLiteral("BILAGSTYPE"), QStringLiteral("O"));
        update.setParam(QStringLiteral("REGNSKABS_ID"), config.RegnskabsId);
        if (!purchase) {
            // Drawn and committed on its own: the invoice may be printed and sent before the
            // caller commits, so its number must never go to another invoice.
            QString nummer;
            config.NextNumber(QStringLiteral("FAKTURA"), 1, nummer, 0, true, nullptr);
            update.setParam(QStringLiteral("BOGFOR_DATO"), dato);
            update.setParam(QStringLiteral("NUMMER"), nummer);
        }
        update.execQuery();
        // No row and a row with a null id both count as not updated, as a RETURNING statement may
        // answer either way when nothing matched.
        const bool updated = !update.eof() && !update.field(0).isNull();
        update.close();
        if (!updated)
            fbFail(QStringLiteral("Bilaget er allerede bogført: ") + heads.value(id).nummer);
        // Written only after the update has succeeded, and in the same transaction, so a rollback
        // takes the history entry away as well.
        TBilagsHistorik::AddEntry(TBilagsHistorik::Bogfoert, id, &Transaction, QString());
    }
    progress.step(3);

    progress.step(4);
    // Must come after the updates: the builder reads the voucher's number from the database, and
    // for a sale the invoice number was stored just above. One builder serves all vouchers, so its
    // statements and VAT types are reused.
    InvoiceLineBuilder builder(system, Transaction);
    for (int id : std::as_const(toPost))
        builder.build(id, lines, lineDims, purchase, PostingDate);
    progress.step(5);
    // The dimension tables go along here, so that the values attached to the lines can follow into
    // the postings before these are inserted.
    BuildPostings(lines, postings, &lineDims, &postingDims, false);
    progress.step(6);
    InsertPostings(postings, &postingDims, Transaction, BogfGrp);
    progress.step(7);
    return true;
}

// Copies the dimension values stored for a record of TableName into DimTable, linked to RecId. A
// dimension RecId already has is left as it is: with dimension 1 present and 1 and 3 stored, only
// 3 is added. The table name is compared without regard to case.
void LoadDimensionValues(int RecId, const QString &TableName, MemTable &DimTable, int ValueId,
                         db::Transaction &Transaction)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    Transaction.startIfNeeded();
    db::Query q(system.Database(), Transaction,
                QStringLiteral("SELECT DVR.DIMENSION_ID, DVR.VAERDI_ID FROM TUVODI_DIM_VAERDI_REL "
                               "DVR INNER JOIN TUVOSYS_TABLEID T ON T.ID = DVR.VEDH_TABELSYSTEM_ID "
                               "WHERE DVR.VEDH_VAERDI = :VAERDI_ID AND UPPER(T.TABLENAME) = "
                               "UPPER(:TABLENAME) AND DVR.DELETED = 0 AND DVR.REGNSKABS_ID = "
                               ":REGNSKABS_ID ORDER BY DVR.DIMENSION_ID"));
    q.setParam(QStringLiteral("VAERDI_ID"), ValueId);
    q.setParam(QStringLiteral("TABLENAME"), TableName);
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    QList<std::pair<int, QString>> values;
    for (q.execQuery(); !q.eof(); q.next())
        values.append({q.field(0).asInteger(), q.field(1).asString()});
    q.close();
    // Leaves before the scan of DimTable, which grows with each posting line.
    if (values.isEmpty())
        return;
    const int recCol = DimTable.fieldIndex(QStringLiteral("REL_REC_ID"));
    const int dimCol = DimTable.fieldIndex(QStringLiteral("DIMENSIONS_ID"));
    // The dimensions already held by this record alone; rows of other records in the same table do
    // not count.
    QSet<int> present;
    for (int row = 0; row < DimTable.recordCount(); ++row) {
        if (DimTable.value(row, recCol).toInt() == RecId)
            present.insert(DimTable.value(row, dimCol).toInt());
    }
    for (const auto &[dimension, value] : std::as_const(values)) {
        if (present.contains(dimension))
            continue;
        // Noted at once, so that a dimension stored twice for the record gives one row, the first
        // that was read.
        present.insert(dimension);
        DimTable.append();
        DimTable.setFieldValue(QStringLiteral("DIMENSIONS_ID"), dimension);
        DimTable.setFieldValue(QStringLiteral("VAERDI_ID"), value);
        DimTable.setFieldValue(QStringLiteral("REL_REC_ID"), RecId);
        DimTable.post();
    }
}

// Sets the voucher's type from the sum of its live lines, by the rule in VoucherTypeOfTotal. It
// reads the lines from the database, so a merge must have moved them there first. A failing
// statement is reported with a text that tells which of the two steps broke.
void SetVoucherTypeFromTotal(int BilagsId, db::Transaction &Transaction)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    Transaction.startIfNeeded();
    db::Decimal total(0, 2);
    try {
        db::Query q(system.Database(), Transaction,
                    QStringLiteral("SELECT SUM(B.STKPRIS * B.ANTAL) AS IALT_BELOEB FROM "
                                   "TUVOPA_BILAGSLINJE B WHERE B.REGNSKABS_ID = :REGNSKABS_ID AND "
                                   "B.DELETED = 0 AND B.BILAGS_ID = :BILAGS_ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        q.setParam(QStringLiteral("BILAGS_ID"), BilagsId);
        q.execQuery();
        // SUM gives null when there are no lines or none has both price and quantity; the total
        // then stays 0.00.
        if (!q.eof() && !q.field(0).isNull())
            total = q.field(0).asDecimal(2);
        q.close();
    } catch (const std::exception &) {
        fbFail(QStringLiteral("Bilagslinjer kunne ikke findes ved opslag på sum"));
    }
    try {
        db::Query u(system.Database(), Transaction,
                    QStringLiteral("UPDATE TUVOPA_BILAG B SET B.BILAGSTYPE = :BILAGSTYPE WHERE "
                                   "B.REGNSKABS_ID = :REGNSKABS_ID AND B.ID = :BILAGS_ID"));
        u.setParam(QStringLiteral("BILAGSTYPE"), VoucherTypeOfTotal(total));
        u.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
        u.setParam(QStringLiteral("BILAGS_ID"), BilagsId);
        u.execQuery();
    } catch (const std::exception &) {
        fbFail(QStringLiteral("Bilag kunne ikke findes ved opdatering af bilagstype"));
    }
}

// Marks repeated headings of one voucher as deleted. After a merge the same heading may have come
// in from several vouchers. Only lines without an account are looked at, a narrower choice than in
// NumberSegments, and they are passed to DuplicateHeadingIds in order of id.
void RemoveDuplicateHeadings(int BilagsId, db::Transaction &Transaction)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    Transaction.startIfNeeded();
    db::Query q(system.Database(), Transaction,
                QStringLiteral("SELECT BL.ID, BL.TEKST FROM TUVOPA_BILAGSLINJE BL WHERE "
                               "BL.BILAGS_ID = :BILAGS_ID AND BL.DELETED = 0 AND BL.REGNSKABS_ID = "
                               ":REGNSKABS_ID AND ") +
                    headingCondition + QStringLiteral(" AND BL.KONTO_ID IS NULL ORDER BY BL.ID"));
    q.setParam(QStringLiteral("BILAGS_ID"), BilagsId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    QList<std::pair<int, QString>> headings;
    for (q.execQuery(); !q.eof(); q.next())
        headings.append({q.field(0).asInteger(), q.field(1).asString()});
    q.close();
    const QList<int> duplicates = DuplicateHeadingIds(headings);
    if (duplicates.isEmpty())
        return;
    db::Query u(system.Database(), Transaction,
                QStringLiteral("UPDATE TUVOPA_BILAGSLINJE BL SET BL.DELETED = 1 WHERE ") +
                    fbIn(QStringLiteral("BL.ID"), duplicates));
    u.execQuery();
}

// Gives all lines of a voucher one segment number, found from its headings. The ids should be
// those of one merge group, since NumberSegmentKeys compares the keys it is given together. A
// voucher without headings gets no key and its lines are not touched.
void NumberSegments(const QString &GroupIds, db::Transaction &Transaction)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const QList<int> ids = fbIds(GroupIds);
    if (ids.isEmpty())
        return;
    Transaction.startIfNeeded();
    // The heading texts of each voucher joined in line order (LIST has no order of its own).
    db::Query q(system.Database(), Transaction,
                QStringLiteral("SELECT BL.BILAGS_ID, BL.TEKST FROM TUVOPA_BILAGSLINJE BL WHERE ") +
                    fbIn(QStringLiteral("BL.BILAGS_ID"), ids) +
                    QStringLiteral(" AND BL.DELETED = 0 AND BL.REGNSKABS_ID = :REGNSKABS_ID AND ") +
                    headingCondition + QStringLiteral(" ORDER BY BL.BILAGS_ID, BL.ID"));
    q.setParam(QStringLiteral("REGNSKABS_ID"), system.Config().RegnskabsId);
    QList<std::pair<int, QString>> keys;
    for (q.execQuery(); !q.eof(); q.next()) {
        const int bilagsId = q.field(0).asInteger();
        const QString tekst = q.field(1).asString();
        // Works because the rows are sorted by voucher: a new id means the previous voucher is
        // complete. Headings "Leje" and "Vand" become "Leje,Vand", and with the mark added below
        // "#Leje,Vand".
        if (!keys.isEmpty() && keys.last().first == bilagsId)
            keys.last().second += u',' + tekst;
        else
            keys.append({bilagsId, tekst});
    }
    q.close();
    // A voucher with headings of empty text still has a key.
    for (auto &k : keys)
        k.second.prepend(u'#');
    // Finds the lines by their present voucher, so the numbers must be written before a merge
    // moves the lines to another one.
    db::Query u(system.Database(), Transaction,
                QStringLiteral("UPDATE TUVOPA_BILAGSLINJE BL SET BL.SEGMENT_NR = :SEGMENT_NR "
                               "WHERE BL.BILAGS_ID = :BILAGS_ID"));
    for (const auto &[bilagsId, number] : NumberSegmentKeys(keys)) {
        u.close();
        u.setParam(QStringLiteral("SEGMENT_NR"), number);
        u.setParam(QStringLiteral("BILAGS_ID"), bilagsId);
        u.execQuery();
        u.close();
    }
}

// Does the same for one group on lines held in memory and leaves the writing to the caller. Unlike
// NumberSegments it gives each voucher of the group a key, empty if there are no headings, and
// joins the texts without a comma: "Leje" and "Vand" give "LejeVand".
void NumberSegmentsV2(const QList<int> &GroupIds, QList<TFletLinje> &Lines)
{
    QList<std::pair<int, QString>> keys;
    for (int id : GroupIds)
        keys.append({id, QString()});
    // From voucher id to its place in keys, so that texts can be added while the keys keep the
    // order of the group.
    QHash<int, int> at;
    for (int i = 0; i < keys.size(); ++i)
        at.insert(keys[i].first, i);
    for (const TFletLinje &l : std::as_const(Lines)) {
        const auto it = at.constFind(l.BilagsId);
        // Lines holds the vouchers of all groups, so those of other groups are passed over.
        if (it == at.constEnd())
            continue;
        if (IsHeadingLine(l.HasVare, l.HasMomstype, l.HasVarenr, l.HasStkpris,
                          db::Decimal(l.StkprisOre, 2)))
            keys[it.value()].second += l.Tekst;
    }
    QHash<int, int> numbers;
    // A voucher numbered zero or less is left out, so its lines keep the segment number they were
    // read with.
    for (const auto &[bilagsId, number] : NumberSegmentKeys(keys))
        if (number > 0)
            numbers.insert(bilagsId, number);
    for (TFletLinje &l : Lines) {
        const auto it = numbers.constFind(l.BilagsId);
        if (it != numbers.constEnd()) {
            l.SegmentNr = it.value();
            l.HasSegmentNr = true;
        }
    }
}

namespace {

// Both merges sort this way before grouping. The order matters because the first voucher of a
// group is the one that is kept. The statement must use the alias B for the voucher table.
const QString mergeOrder = QStringLiteral(
    " ORDER BY B.PARTNER_ID, B.FAKTURADATO, B.FORFALDSDATO, B.PARTNERNR, B.PARTNER_FORNAVN, "
    "B.PARTNER_EFTERNAVN, B.PARTNER_ADRESSE1, B.PARTNER_ADRESSE2");

// Reads eight columns in a row, starting at first: the id, then the partner, due date, number,
// names and addresses. The second merge has the lowest line id in front and so starts at 1. A
// missing partner becomes 0.
TFletBilag fbMergeHead(const db::Query &q, int first)
{
    TFletBilag b;
    b.Id = q.field(first).asInteger();
    b.PartnerId = q.field(first + 1).isNull() ? 0 : q.field(first + 1).asInteger();
    b.Forfaldsdato = q.field(first + 2).asDate();
    b.Partnernr = q.field(first + 3).asString();
    b.Fornavn = q.field(first + 4).asString();
    b.Efternavn = q.field(first + 5).asString();
    b.Adresse1 = q.field(first + 6).asString();
    b.Adresse2 = q.field(first + 7).asString();
    return b;
}

} // namespace

// Merges by statements: it numbers the segments, moves the lines of each group to its first
// voucher, marks the other vouchers as deleted, and then sets the type and removes double headings
// on the one that is kept. Ids of posted, deleted or foreign vouchers are passed over.
void MergeInvoices(const QString &InvoiceIds, db::Transaction &Transaction)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int regnskab = system.Config().RegnskabsId;
    const QList<int> ids = fbIds(InvoiceIds);
    if (ids.isEmpty())
        return;
    Transaction.startIfNeeded();
    BusyWindow busy(system);
    busy.show(QStringLiteral("Saml Faktura: Find alle bilag"));
    // A posted voucher stays as posted, so it takes no part.
    QList<TFletBilag> bilag;
    {
        db::Query q(system.Database(), Transaction,
                    QStringLiteral("SELECT B.ID, B.PARTNER_ID, B.FORFALDSDATO, B.PARTNERNR, "
                                   "B.PARTNER_FORNAVN, B.PARTNER_EFTERNAVN, B.PARTNER_ADRESSE1, "
                                   "B.PARTNER_ADRESSE2 FROM TUVOPA_BILAG B WHERE B.DELETED = 0 "
                                   "AND B.REGNSKABS_ID = :REGNSKABS_ID AND B.BOGFORINGSDATO IS "
                                   "NULL AND B.BOGFGRP IS NULL AND ") +
                        fbIn(QStringLiteral("B.ID"), ids) + mergeOrder);
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        for (q.execQuery(); !q.eof(); q.next())
            bilag.append(fbMergeHead(q, 0));
        q.close();
    }
    const QList<QList<int>> groups = GroupVouchersForMerge(bilag);

    busy.show(QStringLiteral("Saml Faktura: Opdatere segmentnr"));
    // Done while the lines still lie on their own vouchers; after the move one could no longer
    // tell which headings came from which. Groups of a single voucher are numbered too.
    for (const QList<int> &group : groups)
        NumberSegments(fbList(group), Transaction);

    busy.show(QStringLiteral("Saml Faktura: Opdaterer databasen"));
    db::Query move(system.Database(), Transaction,
                   QStringLiteral("UPDATE TUVOPA_BILAGSLINJE BL SET BL.BILAGS_ID = :BEHOLDES "
                                  "WHERE BL.BILAGS_ID = :BILAGS_ID AND BL.REGNSKABS_ID = "
                                  ":REGNSKABS_ID"));
    for (const QList<int> &group : groups) {
        if (group.size() < 2)
            continue;
        // The grouping puts the voucher to keep first. For the group 12, 15, 18 the lines of 15
        // and 18 move to 12, and 15 and 18 are then marked as deleted.
        const int kept = group.first();
        for (int id : group) {
            if (id == kept)
                continue;
            // The update has no test of DELETED, so deleted lines move along with the live ones.
            move.close();
            move.setParam(QStringLiteral("BEHOLDES"), kept);
            move.setParam(QStringLiteral("BILAGS_ID"), id);
            move.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
            move.execQuery();
            move.close();
        }
        db::Query remove(system.Database(), Transaction,
                         QStringLiteral("UPDATE TUVOPA_BILAG B SET DELETED = 1 WHERE ") +
                             fbIn(QStringLiteral("B.ID"), group) +
                             QStringLiteral(" AND NOT B.ID = :BEHOLDES"));
        remove.setParam(QStringLiteral("BEHOLDES"), kept);
        remove.execQuery();
        // Both calls read the lines of the kept voucher from the database, so they must follow the
        // move. They work in the same transaction and see it.
        SetVoucherTypeFromTotal(kept, Transaction);
        RemoveDuplicateHeadings(kept, Transaction);
    }
}

// Merges with the lines in memory: it reads them once, changes segment and voucher there, and
// writes only the lines that differ. The kept ids are added to Merged, which must come in empty
// because the later steps take each entry in it as a voucher kept by this run. Only live lines are
// read, so deleted ones stay where they were.
void MergeInvoicesV2(const QString &InvoiceIds, db::Transaction &Transaction, QStringList &Merged)
{
    TVindropOkonomiSystem &system = RequireOkonomiSystem();
    const int regnskab = system.Config().RegnskabsId;
    const QList<int> ids = fbIds(InvoiceIds);
    if (ids.isEmpty())
        return;
    Transaction.startIfNeeded();
    BusyWindow busy(system);
    busy.show(QStringLiteral("Saml Fakturaer"));

    QList<TFletBilag> bilag;
    // The vouchers that were found, as opposed to those asked for. The inner join leaves out a
    // voucher without live lines, so it takes no part in the merge.
    QList<int> live;
    {
        db::Query q(
            system.Database(), Transaction,
            QStringLiteral("SELECT MIN(BL.ID), B.ID, B.PARTNER_ID, B.FORFALDSDATO, "
                           "B.PARTNERNR, B.PARTNER_FORNAVN, B.PARTNER_EFTERNAVN, "
                           "B.PARTNER_ADRESSE1, B.PARTNER_ADRESSE2, B.FAKTURADATO FROM "
                           "TUVOPA_BILAG B INNER JOIN TUVOPA_BILAGSLINJE BL ON BL.BILAGS_ID "
                           "= B.ID AND BL.DELETED = 0 WHERE B.DELETED = 0 AND "
                           "B.REGNSKABS_ID = :REGNSKABS_ID AND B.BOGFORINGSDATO IS NULL "
                           "AND B.BOGFGRP IS NULL AND ") +
                fbIn(QStringLiteral("B.ID"), ids) +
                QStringLiteral(" GROUP BY B.ID, B.PARTNER_ID, B.FORFALDSDATO, "
                               "B.PARTNERNR, B.PARTNER_FORNAVN, B.PARTNER_EFTERNAVN, "
                               "B.PARTNER_ADRESSE1, B.PARTNER_ADRESSE2, B.FAKTURADATO") +
                mergeOrder + QStringLiteral(", MIN(BL.ID)"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        for (q.execQuery(); !q.eof(); q.next()) {
            bilag.append(fbMergeHead(q, 1));
            live.append(bilag.last().Id);
        }
        q.close();
    }
    if (bilag.isEmpty())
        return;

    QList<TFletLinje> lines;
    {
        db::Query q(system.Database(), Transaction,
                    QStringLiteral("SELECT BL.ID, BL.BILAGS_ID, BL.TEKST, BL.VARE_ID, "
                                   "BL.MOMSTYPE_ID, BL.VARENR, BL.ANTAL, BL.STKPRIS, "
                                   "BL.SEGMENT_NR FROM TUVOPA_BILAGSLINJE BL WHERE BL.DELETED = 0 "
                                   "AND BL.REGNSKABS_ID = :REGNSKABS_ID AND ") +
                        fbIn(QStringLiteral("BL.BILAGS_ID"), live) +
                        QStringLiteral(" ORDER BY BL.BILAGS_ID, BL.ID"));
        q.setParam(QStringLiteral("REGNSKABS_ID"), regnskab);
        for (q.execQuery(); !q.eof(); q.next()) {
            TFletLinje l;
            l.Id = q.field(0).asInteger();
            l.BilagsId = q.field(1).asInteger();
            l.Tekst = q.field(2).asString();
            l.HasVare = !q.field(3).isNull();
            l.HasMomstype = !q.field(4).isNull();
            l.HasVarenr = !q.field(5).isNull();
            l.Antal = q.field(6).isNull() ? 0 : q.field(6).asInteger();
            l.HasStkpris = !q.field(7).isNull();
            // The price is held as whole hundredths, so 125.50 becomes 12550. HasStkpris keeps a
            // null price apart from a real 0.00, which matters when headings are recognised.
            l.StkprisOre = l.HasStkpris ? q.field(7).asDecimal(2).units : 0;
            l.HasSegmentNr = !q.field(8).isNull();
            l.SegmentNr = l.HasSegmentNr ? q.field(8).asInteger() : 0;
            lines.append(l);
        }
        q.close();
    }
    // A copy from before the changes, with the same order and length, so that line i can be
    // compared with its former self. Do not sort or remove lines after this.
    const QList<TFletLinje> before = lines;

    const QList<QList<int>> groups = GroupVouchersForMerge(bilag);
    for (const QList<int> &group : groups)
        NumberSegmentsV2(group, lines);

    busy.show(QStringLiteral("Saml Faktura: Opdaterer databasen"));
    // From each voucher of a merged group to the one that is kept, which also maps to itself.
    // Vouchers alone in their group are not in it, so their lines stay put.
    QHash<int, int> keptOf;
    QHash<int, QString> types;
    QList<int> deleted;
    for (const QList<int> &group : groups) {
        if (group.size() < 2)
            continue;
        const int kept = group.first();
        for (int id : group) {
            keptOf.insert(id, kept);
            if (id != kept)
                deleted.append(id);
        }
        Merged << QString::number(kept);
    }
    QHash<int, qint64> totals;
    for (TFletLinje &l : lines) {
        const auto it = keptOf.constFind(l.BilagsId);
        if (it != keptOf.constEnd())
            l.BilagsId = it.value();
        // Added up under the new voucher id, so the kept voucher gets the total of the whole
        // group: 2 at 125.50 and 1 at 10.00 give 25100 + 1000 = 26100, that is 261.00.
        totals[l.BilagsId] += l.StkprisOre * l.Antal;
    }

    db::Query writeLine(system.Database(), Transaction,
                        QStringLiteral("UPDATE TUVOPA_BILAGSLINJE SET SEGMENT_NR = :SEGMENT_NR, "
                                       "BILAGS_ID = :BILAGS_ID WHERE ID = :ID"));
    for (int i = 0; i < lines.size(); ++i) {
        const TFletLinje &l = lines[i];
        const TFletLinje &was = before[i];
        // The flag is compared as well as the number, since a line without a segment holds 0 in
        // memory but null in the database.
        if (l.BilagsId == was.BilagsId && l.HasSegmentNr == was.HasSegmentNr &&
            l.SegmentNr == was.SegmentNr)
            continue;
        writeLine.close();
        // A line that has no segment is written with null, so moving it does not turn the missing
        // number into 0.
        writeLine.setParam(QStringLiteral("SEGMENT_NR"),
                           l.HasSegmentNr ? QVariant(l.SegmentNr) : QVariant());
        writeLine.setParam(QStringLiteral("BILAGS_ID"), l.BilagsId);
        writeLine.setParam(QStringLiteral("ID"), l.Id);
        writeLine.execQuery();
        writeLine.close();
    }
    db::Query writeHead(
        system.Database(), Transaction,
        QStringLiteral("UPDATE TUVOPA_BILAG SET BILAGSTYPE = :BILAGSTYPE, DELETED = "
                       ":DELETED WHERE ID = :ID"));
    const auto head = [&](int id, const QVariant &type, int isDeleted) {
        writeHead.close();
        writeHead.setParam(QStringLiteral("BILAGSTYPE"), type);
        writeHead.setParam(QStringLiteral("DELETED"), isDeleted);
        writeHead.setParam(QStringLiteral("ID"), id);
        writeHead.execQuery();
        writeHead.close();
    };
    for (const QString &kept : std::as_const(Merged)) {
        const int id = kept.toInt();
        // The total comes from memory and needs no new sum in the database. A voucher that was not
        // merged is not in Merged and keeps its type.
        head(id, VoucherTypeOfTotal(db::Decimal(totals.value(id), 2)), 0);
    }
    // A deleted voucher keeps its type as read.
    if (!deleted.isEmpty()) {
        // Leaves the rows in place and only marks them, as their lines have by now been written to
        // the kept vouchers.
        db::Query remove(system.Database(), Transaction,
                         QStringLiteral("UPDATE TUVOPA_BILAG SET DELETED = 1 WHERE ") +
                             fbIn(QStringLiteral("ID"), deleted));
        remove.execQuery();
    }
    // Comes last because it reads the headings from the database, where the moved lines must
    // already have been written.
    for (const QString &kept : std::as_const(Merged))
        RemoveDuplicateHeadings(kept.toInt(), Transaction);
}
