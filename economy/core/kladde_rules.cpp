/*
 * Works out from plain values what a journal's lines mean and which commands are open to the user.
 * A side's key travels as text such as "K12" and is split again by KladdeParseNoegle when the
 * posting balance is built. For that balance KladdeFyldLinjetabel first copies the grid's lines
 * into the engine's line table, and KladdeBygPosteringer then runs the engine on it.
 * KladdeParseBelob turns typed text into a two-decimal amount, and KladdeHandlingerFor derives the
 * command states from one snapshot of the window.
 */
#include "economy/core/kladde_rules.h"

#include "core/memtable/memtable.h"
#include "economy/core/bogforing.h"

#include <algorithm>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <stdexcept>

KladdeNoegle KladdeParseNoegle(const QString &Key)
{
    // "K" or "P" (either case) and 1 to 9 digits, blanks around; read by hand, as the posting
    // balance reads two keys of every line of a journal.
    KladdeNoegle n;
    const QStringView key = QStringView(Key).trimmed();
    // The upper limit also keeps the loop below from overflowing: nine digits give at most
    // 999999999, which fits an int.
    if (key.size() < 2 || key.size() > 10)
        return n;
    const QChar kind = key.front().toUpper();
    if (kind != u'K' && kind != u'P')
        return n;
    int id = 0;
    for (const QChar c : key.mid(1)) {
        if (c < u'0' || c > u'9')
            return n;
        id = id * 10 + (c.unicode() - u'0');
    }
    (kind == u'K' ? n.KontoId : n.PartnerId) = id;
    return n;
}

QString KladdeNoegleFor(const QString &RegisterType, int Id)
{
    // The letter "K" has two meanings here: as a register type it gives a "P" key, while as a key
    // prefix it stands for an account. The comparison is exact, so a lower-case "d" gives a "K"
    // key.
    const bool partner = RegisterType == QStringLiteral("D") || RegisterType == QStringLiteral("K");
    return (partner ? QStringLiteral("P") : QStringLiteral("K")) + QString::number(Id);
}

QString KladdeRegistertype(const QString &Tilhoer)
{
    const QString t = Tilhoer.trimmed().toUpper();
    return t.isEmpty() || t == QStringLiteral("-") ? QStringLiteral("F") : t;
}

bool KladdeVaelgerViser(const QString &SideType, const QString &EntryType)
{
    // Only the entry's type is normalised. SideType must already come in the form
    // KladdeRegistertype returns, since an empty one matches nothing.
    const QString entry = KladdeRegistertype(EntryType);
    if (SideType == entry)
        return true;
    return SideType == QStringLiteral("F") &&
           (entry == QStringLiteral("B") || entry == QStringLiteral("P"));
}

QString KladdeKontotypeBogstav(int KontotypeId)
{
    switch (KontotypeId) {
    case 1:
        return QStringLiteral("S");
    case 2:
        return QStringLiteral("D");
    case 3:
        return QStringLiteral("U");
    case 4:
        return QStringLiteral("O");
    default:
        return {};
    }
}

bool KladdeMomsTilladt(const QString &Kontotype)
{
    return Kontotype == QStringLiteral("D");
}

db::Decimal KladdeBilagetsRest(const QList<KladdeBilagsLinje> &Lines, int Bilagsnr)
{
    qint64 oere = 0;
    for (const KladdeBilagsLinje &l : Lines) {
        if (l.Bilagsnr != Bilagsnr)
            continue;
        // A line with both types set is balanced in itself and changes nothing; one with neither
        // adds and subtracts the same amount. For example, 100,00 with only a "Konto" type adds
        // 10000 øre, and 100,00 with only a "Mod konto" type takes them away again, leaving 0.
        const qint64 belob = l.Belob.rescaled(2).units;
        if (l.ModType.trimmed().isEmpty())
            oere += belob;
        if (l.Type.trimmed().isEmpty())
            oere -= belob;
    }
    return db::Decimal(oere, 2);
}

KladdeNytBilag KladdeNytBilagsnr(const QList<KladdeBilagsLinje> &Lines, int Position)
{
    const int position = std::clamp(Position, 0, int(Lines.size()));
    // Lines without a voucher number are skipped on the way up, so the number may come from a line
    // further above than the nearest one.
    int above = position - 1;
    while (above >= 0 && !Lines[above].Bilagsnr)
        --above;
    if (above < 0)
        return {};
    const KladdeBilagsLinje &line = Lines[above];
    KladdeNytBilag nyt{line.Bilagsnr, line.Dato};
    // Only an append can start a new voucher; a line inserted between others joins the voucher
    // above even when that one balances. The sum covers the voucher's lines in the whole journal,
    // not just adjacent ones. The date is kept although the number is dropped.
    if (position == Lines.size() && KladdeBilagetsRest(Lines, *line.Bilagsnr).units == 0)
        nyt.Bilagsnr.reset();
    return nyt;
}

bool KladdeKanKopieres(const QString &Field)
{
    static const QSet<QString> fields = {
        QStringLiteral("DATO"),
        QStringLiteral("BILAGSNR"),
        QStringLiteral("MOD_KONTOTYPE_TILHOER"),
        QStringLiteral("MOD_KONTO_PARTNER_ID"),
        QStringLiteral("TEKST"),
        QStringLiteral("BELOB"),
        QStringLiteral("KONTOTYPE_TILHOER"),
        QStringLiteral("KONTO_PARTNER_ID"),
    };
    return fields.contains(Field.toUpper());
}

bool KladdeMarkeres(const KladdeMarkeringsLinje &Line)
{
    for (const QString *s : {&Line.Type, &Line.Noegle, &Line.ModType, &Line.ModNoegle})
        if (s->trimmed().isEmpty())
            return false;
    const db::Decimal b = Line.Belob;
    // Integer division cuts towards zero: 0,99 is 99 / 100 = 0 and is not marked, while -1,50 is
    // -150 / 100 = -1 and is.
    return b.units / db::powerOfTen(b.scale) != 0;
}

bool KladdeForfaldenIDag(const QDate &Forfaldsdato, const QDate &Today)
{
    // Two invalid dates compare equal, so without the validity test a line with no due date would
    // match an invalid Today.
    return Forfaldsdato.isValid() && Forfaldsdato == Today;
}

QList<int> KladdeSletMedtager(const QList<KladdeSletLinje> &Lines, const QList<int> &Deleted)
{
    const QSet<int> deleted(Deleted.begin(), Deleted.end());
    QSet<int> vouchers;
    for (const KladdeSletLinje &l : Lines)
        if (deleted.contains(l.Id) && l.OprBilagId > 0)
            vouchers.insert(l.OprBilagId);
    QList<int> along;
    for (const KladdeSletLinje &l : Lines)
        if (!deleted.contains(l.Id) && vouchers.contains(l.OprBilagId))
            along << l.Id;
    return along;
}

std::optional<db::Decimal> KladdeParseBelob(const QString &Text, QString *Error)
{
    const auto refuse = [&]() -> std::optional<db::Decimal> {
        if (Error)
            *Error = QStringLiteral("\"%1\" er ikke et beløb. Skriv beløbet med decimalkomma "
                                    "eller -punktum og højst to decimaler, f.eks. 1.234,50.")
                         .arg(Text.trimmed());
        return std::nullopt;
    };
    QString t = Text.trimmed();
    // Blank text counts as 0,00 and is not refused, so an emptied cell is a valid amount.
    if (t.isEmpty()) {
        if (Error)
            Error->clear();
        return db::Decimal(0, 2);
    }
    bool negative = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t = t.mid(1).trimmed();
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    QString whole = t, fraction;
    QChar decimalMark;
    // The last mark decides how the text is read. One or two digits after it are decimals, as in
    // "1.234,50"; three characters leave it to the grouping check, as in "1.234"; any other
    // length, such as in "12,", is refused.
    const int last = std::max(t.lastIndexOf(u','), t.lastIndexOf(u'.'));
    if (last >= 0) {
        const QString after = t.mid(last + 1);
        if (after.size() >= 1 && after.size() <= 2 && digits.match(after).hasMatch()) {
            decimalMark = t.at(last);
            whole = t.left(last);
            fraction = after;
        } else if (after.size() != 3) {
            return refuse();
        }
    }
    // The integer part: plain digits, or groups of three after the first, split by one mark
    // that is not the decimal mark.
    QString plain = whole;
    if (whole.contains(u',') || whole.contains(u'.')) {
        const QChar mark = whole.contains(u',') ? u',' : u'.';
        // Thousands must use one mark, different from the decimal mark. "1,234,50" fails because
        // the comma would serve as both, and "1,234.567" because both marks would split groups.
        if (mark == decimalMark || whole.contains(mark == u',' ? u'.' : u','))
            return refuse();
        const QStringList groups = whole.split(mark);
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return refuse();
        // Only the lengths are checked here; a group of letters such as "1.abc" passes and is
        // caught by the digit test further down.
        for (int i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return refuse();
        plain = groups.join(QString());
        // A lone comma before three digits is a third decimal, not a thousands mark.
        if (decimalMark.isNull() && mark == u',' && groups.size() == 2)
            return refuse();
    }
    // Lets ",50" through as 0.50.
    if (plain.isEmpty() && !fraction.isEmpty())
        plain = QStringLiteral("0");
    // Sixteen digits plus two decimals make 18 digits, which a 64-bit count of øre can hold.
    if (!digits.match(plain).hasMatch() || plain.size() > 16)
        return refuse();
    const std::optional<db::Decimal> value =
        db::Decimal::fromString((negative ? QStringLiteral("-") : QString()) + plain +
                                (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction));
    if (!value)
        return refuse();
    if (Error)
        Error->clear();
    return value->rescaled(2);
}

bool KladdeDatoUdenforAar(const QDate &Dato, const QDate &Posteringsdato, const QDate &Slut)
{
    if (!Dato.isValid())
        return false;
    // Both limits belong to the period, and an invalid limit leaves that end open.
    return (Posteringsdato.isValid() && Dato < Posteringsdato) || (Slut.isValid() && Dato > Slut);
}

KladdeHandlinger KladdeHandlingerFor(const KladdeTilstand &s)
{
    // Three levels build on each other: aktiv needs a chosen journal that is not inactive,
    // redigerbar also needs editing not to be disabled, and visning means the deleted view is off.
    // BogforAlle asks only for aktiv, so the whole journal can still be posted when
    // DisableRedigering is set, whereas BogforValgte needs redigerbar. Several commands are copied
    // from another one, Visible included, so the source must be complete before the copy.
    const bool aktiv = s.KladdeValgt && !s.Inaktiv;
    const bool redigerbar = aktiv && !s.DisableRedigering;
    const bool visning = !s.SlettetVisning;
    KladdeHandlinger h;
    h.BogforAlle.Enabled = s.LinjerAabne && s.LinjerFindes && visning && aktiv;
    h.SimulerBogforing = h.BogforAlle;
    h.Opret.Enabled = s.LinjerAabne && visning && redigerbar;
    h.Slet.Enabled = h.Opret.Enabled && s.LinjerFindes;
    h.SletAlle = h.Opret; // an empty journal answers that there is nothing to delete
    h.BogforValgte.Enabled = s.LinjerFindes && redigerbar && visning && s.RaekkerValgt &&
                             !(s.Kladdetype == 2 && s.SendtTilBank) && s.MarkeretBogforing;
    h.BogforValgte.Visible = s.MarkeretBogforing;
    h.ImporterCSV.Enabled = s.KladdeValgt && visning && redigerbar;
    h.Proloen = h.ImporterCSV;
    h.Gem.Enabled = redigerbar && visning;
    h.KopierLinie = h.Gem;
    h.SlaaOCR = h.Gem;
    h.ImporterIndbetaling.Visible = s.Kladdetype == 1 && visning;
    h.ImporterIndbetaling.Enabled = h.ImporterIndbetaling.Visible && redigerbar;
    h.DanBetalingsfil.Visible = s.Kladdetype == 2 && visning;
    // Unlike the import of payments, this does not depend on redigerbar.
    h.DanBetalingsfil.Enabled = h.DanBetalingsfil.Visible;
    h.SendtTilBankKolonne = s.Kladdetype == 2;
    // The deleted view is left out of the condition, so VisSlettede stays enabled while that view
    // is showing.
    for (KladdeHandling *a :
         {&h.VisSlettede, &h.VisForfaldsdato, &h.VisKontodetaljer, &h.SkjulBalancerende})
        a->Enabled = redigerbar;
    h.NedreGitre = redigerbar;
    // The deleted view shows what is gone: nothing in it can be edited.
    h.Redigerbar = redigerbar && visning && s.LinjerAabne;
    // Shown when a chosen journal is inactive or has its editing disabled, also in the deleted
    // view.
    h.AktiverKladde.Visible = s.KladdeValgt && !redigerbar;
    h.AktiverKladde.Enabled = h.AktiverKladde.Visible;
    return h;
}

QString KladdeFyldLinjetabel(const QList<KladdePosteringsLinje> &Lines, bool AllLines,
                             memtable::MemTable &LineTable)
{
    LineTable.open();
    LineTable.emptyTable();
    // Fields by number: a journal has thousands of lines.
    const auto field = [&](const char *name) {
        return LineTable.fieldIndex(QString::fromLatin1(name));
    };
    const int fId = field("ID"), fDato = field("DATO"), fTekst = field("TEKST"),
              fKonto = field("KONTO_ID"), fPartner = field("PARTNER_ID"),
              fMoms = field("MOMSTYPE_ID"), fBelob = field("BELOB"),
              fModKonto = field("MOD_KONTO_ID"), fModPartner = field("MOD_PARTNER_ID"),
              fLbnr = field("LBNR"), fBilagsnr = field("BILAGSNR"), fKontotype = field("KONTOTYPE"),
              fModKontotype = field("MOD_KONTOTYPE"), fForfald = field("FORFALDSDATO");
    QStringList ids;
    for (const KladdePosteringsLinje &l : Lines) {
        if (!AllLines && !l.Valgt)
            continue;
        // The sides cross over here: the "Mod konto" key becomes the engine's account side.
        // KONTOTYPE and MOD_KONTOTYPE below must cross in the same way, or types and accounts
        // would no longer match.
        KladdeNoegle side = KladdeParseNoegle(l.ModNoegle);
        KladdeNoegle mod = KladdeParseNoegle(l.Noegle);
        // With ModNoegle "K10" and Noegle "P7" the account side becomes account 10 with partner 7,
        // and the counter side keeps partner 7 without an account. Two account keys or two partner
        // keys are left as they are.
        if (side.PartnerId == 0 && mod.PartnerId > 0 && side.KontoId > 0)
            side.PartnerId = mod.PartnerId;
        else if (mod.PartnerId == 0 && side.PartnerId > 0 && mod.KontoId > 0)
            mod.PartnerId = side.PartnerId;
        LineTable.append();
        LineTable.setFieldValue(fId, l.Id);
        if (l.Dato.isValid())
            LineTable.setFieldValue(fDato, l.Dato);
        LineTable.setFieldValue(fTekst, l.Tekst);
        // Ids are written as numbers, 0 included: a line with one side still posts that side.
        LineTable.setFieldValue(fKonto, side.KontoId);
        LineTable.setFieldValue(fPartner, side.PartnerId);
        LineTable.setFieldValue(fMoms, l.MomstypeId);
        LineTable.setFieldValue(fBelob, QVariant::fromValue(l.Belob));
        LineTable.setFieldValue(fModKonto, mod.KontoId);
        LineTable.setFieldValue(fModPartner, mod.PartnerId);
        // The voucher number is stored both as a number and as text; without one, LBNR is left
        // unset and BILAGSNR is empty text.
        if (l.Bilagsnr) {
            LineTable.setFieldValue(fLbnr, *l.Bilagsnr);
            LineTable.setFieldValue(fBilagsnr, QString::number(*l.Bilagsnr));
        } else {
            LineTable.setFieldValue(fBilagsnr, QString());
        }
        LineTable.setFieldValue(fKontotype, l.ModType);
        LineTable.setFieldValue(fModKontotype, l.Type);
        if (l.Forfaldsdato.isValid())
            LineTable.setFieldValue(fForfald, l.Forfaldsdato);
        LineTable.post();
        ids << QString::number(l.Id);
    }
    return ids.join(u',');
}

QString KladdeBygPosteringer(memtable::MemTable &LineTable, memtable::MemTable &Postings,
                             memtable::MemTable *LineDims, memtable::MemTable *PostingDims)
{
    try {
        BuildPostings(LineTable, Postings, LineDims, PostingDims, false);
    } catch (const std::exception &e) {
        // The message is decoded as UTF-8 so that Danish letters survive. Exceptions not derived
        // from std::exception pass on to the caller.
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QString KladdePosteringKonto(const QString &Kontonr, int PartnerId, const QString &Partnernr)
{
    // Account "5600" with partner number "1001" gives "5600/P 1001". PartnerId only decides
    // whether the suffix appears.
    return PartnerId > 0 ? Kontonr + QStringLiteral("/P ") + Partnernr : Kontonr;
}
