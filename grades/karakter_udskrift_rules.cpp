#include "grades/karakter_udskrift_rules.h"

#include "core/db/db_helper.h"
#include "core/db/value.h"
#include "printing/engine/value.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace karakterudskrift {

int UdskriftId(int PrintType)
{
    // Indexed by the print type, so the table and the range check below must change together: type
    // 0 gives 21, type 9 gives 128 and type 10 gives 130.
    static const int ids[] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 128, 130};
    if (PrintType < 0 || PrintType > 10)
        throw std::invalid_argument(
            QStringLiteral("Ukendt karakterudskriftstype (%1)").arg(PrintType).toStdString());
    return ids[PrintType];
}

QStringList Ids(const QStringList &Ids)
{
    // Order and duplicates are kept, so an id given twice is printed twice; " 12 " comes out as
    // "12".
    QStringList out;
    out.reserve(Ids.size());
    for (const QString &id : Ids) {
        bool ok = false;
        const qlonglong value = id.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(
                QStringLiteral("Ugyldig værdi i IN-liste: \"%1\"").arg(id).toStdString());
        out << QString::number(value);
    }
    return out;
}

QString Linjer(const QString &Text)
{
    QString out = Text;
    // A CR that stands alone is left as it is.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

TElevdageOgFravaer ElevdageOgFravaer(const TElevdageRaekke &Raekke, int FravaerType,
                                     int AktuelSkolekode, const QDate &Idag,
                                     const TDagTaeller &Elevdage, const TDagTaeller &Fravaersdage)
{
    TElevdageOgFravaer out;
    // The two -1 in a fresh result mean "not counted", and each failed test returns them. A
    // membership that starts today still passes.
    if (!Elevdage || FravaerType != 1 || !Raekke.ethFraDato.isValid() || Raekke.ethFraDato > Idag ||
        Raekke.skolekode != AktuelSkolekode)
        return out;
    const QDate fra = Raekke.ethFraDato;
    QDate til =
        Raekke.ethTilDato.isValid() ? Raekke.ethTilDato : SchoolYearEndDate(SchoolYearOf(fra));
    // Days that have not come yet must not enlarge the base of the percentage: a membership from 1
    // August without an end, printed on 10 March, counts up to 10 March instead of 31 July.
    if (til > Idag)
        til = Idag;
    out.elevdage = Elevdage(fra, til);
    // The absence is asked for only when there are pupil days to set it against; with 0 pupil days
    // it stays -1.
    if (out.elevdage > 0 && Fravaersdage)
        out.fravaersdage = Fravaersdage(fra, til);
    return out;
}

QString KarakterbladBemaerkning(const QString &Bemaerkning, const TElevdageOgFravaer &Dage,
                                QChar DecimalPoint)
{
    QString out = Linjer(Bemaerkning).trimmed();
    // Covers both the uncounted -1 and a true 0, so the division below always has a positive base.
    if (Dage.elevdage <= 0)
        return out;
    // An uncounted absence of -1 is taken as 0. With 10 days of absence in 200 pupil days this
    // gives 10 * 100 / 200 = 5.0.
    const double procent = double(std::max(Dage.fravaersdage, 0)) * 100.0 / double(Dage.elevdage);
    QString tal = QString::asprintf("%.1f", procent);
    tal.replace(u'.', DecimalPoint);
    if (!out.isEmpty())
        out += QStringLiteral("\n\n");
    return out + QStringLiteral("Fraværsprocent: ") + tal + u'%';
}

double AverageOfValues(const QStringList &Values)
{
    double sum = 0;
    int count = 0;
    for (const QString &v : Values) {
        bool ok = false;
        const int grade = v.trimmed().toInt(&ok);
        // Only -1 is left out among the numbers, so a grade of -3 counts. "7", "", "-1" and "10"
        // give 17 / 2 = 8.5.
        if (!ok || grade == -1)
            continue;
        sum += grade;
        ++count;
    }
    return count == 0 ? 0.0 : sum / count;
}

QString Decimaltekst(double Value)
{
    // QString::number ignores the user's locale, so the engine gets "8.5" also where the screen
    // shows "8,5".
    return QString::number(Value, 'g', 15);
}

QString FormatGennemsnit(const QVariant &Value, QChar DecimalPoint)
{
    if (db::isNullVariant(Value))
        return {};
    QString out = QString::asprintf("%.2f", db::Value(Value).asDouble());
    out.replace(u'.', DecimalPoint);
    return out;
}

TPrintNavne GennemsnitVariabler(const std::optional<QList<TGennemsnitHoldRaekke>> &Raekker,
                                QChar DecimalPoint)
{
    TPrintNavne out;
    // All ten rows are declared whatever the data holds: with three rows given, Row4 to Row10 get
    // empty texts, so a shorter team leaves no older values in the block.
    for (int i = 0; i < 10; ++i) {
        const QString row = QStringLiteral("Gennemsnit.Row%1").arg(i + 1);
        const bool has = Raekker && i < Raekker->size();
        const TGennemsnitHoldRaekke r = has ? Raekker->at(i) : TGennemsnitHoldRaekke();
        const auto avg = [&](const QVariant &v) {
            return has ? FormatGennemsnit(v, DecimalPoint) : QString();
        };
        out << TPrintNavn{row + QStringLiteral(".Disciplin"), r.disciplin, report::TypeText}
            << TPrintNavn{row + QStringLiteral(".DisciplinId"), QString::number(r.disciplinId),
                          report::TypeNumber}
            << TPrintNavn{row + QStringLiteral(".SP1"), avg(r.sp1), report::TypeText}
            << TPrintNavn{row + QStringLiteral(".SP2"), avg(r.sp2), report::TypeText}
            << TPrintNavn{row + QStringLiteral(".SPS"), avg(r.sps), report::TypeText}
            << TPrintNavn{row + QStringLiteral(".PRV"), avg(r.prv), report::TypeText}
            << TPrintNavn{row + QStringLiteral(".FSA"), QString::number(has ? r.fsa : 1),
                          report::TypeBoolean};
    }
    return out;
}

namespace {

bool gennemsnitNull(const QVariant &v)
{
    return db::isNullVariant(v);
}

QString gennemsnitVaerdi(const QVariant &v, const char *ifNull)
{
    return gennemsnitNull(v) ? QString::fromLatin1(ifNull) : Decimaltekst(db::Value(v).asDouble());
}

QString antalVaerdi(const QVariant &v)
{
    return gennemsnitNull(v) ? QStringLiteral("0") : QString::number(db::Value(v).asInt64());
}

QString udfyldt(const QVariant &v)
{
    return gennemsnitNull(v) ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
}

} // namespace

TPrintNavne GennemsnitFelter(int Kolonne, int Klassetrin, const QString &Disciplintekst,
                             const TGennemsnitTal &Standpunkt, const TGennemsnitTal &Fsa,
                             const TGennemsnitTal &Fs10)
{
    const QString k = QStringLiteral("Karakter.Kolonne") + QString::number(Kolonne);
    const int num = report::TypeNumber;
    const int yes = report::TypeBoolean;
    // The same average goes out twice: NULL reads -100 under _FSA and _FS10 but 0 under _FP9 and
    // _FP10. As 0 can also be a real average, the _ER_UDFYLDT names tell the two apart.
    return {
        {k + "_ST", gennemsnitVaerdi(Standpunkt.gennemsnit, "-100"), num},
        {k + "_ST_ER_UDFYLDT", udfyldt(Standpunkt.gennemsnit), yes},
        {k + "_ST_ANTAL", antalVaerdi(Standpunkt.antal), num},
        {k + "_FSA", gennemsnitVaerdi(Fsa.gennemsnit, "-100"), num},
        {k + "_FP9", gennemsnitVaerdi(Fsa.gennemsnit, "0"), num},
        {k + "_FP9_ER_UDFYLDT", udfyldt(Fsa.gennemsnit), yes},
        {k + "_FP9_ANTAL", antalVaerdi(Fsa.antal), num},
        {k + "_FS10", gennemsnitVaerdi(Fs10.gennemsnit, "-100"), num},
        {k + "_FP10", gennemsnitVaerdi(Fs10.gennemsnit, "0"), num},
        {k + "_FP10_ER_UDFYLDT", udfyldt(Fs10.gennemsnit), yes},
        {k + "_FP10_ANTAL", antalVaerdi(Fs10.antal), num},
        {QStringLiteral("Karakter.Klassetrin"), QString::number(Klassetrin), num},
        {QStringLiteral("Karakter.Karaktertype"), Disciplintekst, report::TypeText},
        {QStringLiteral("Karakter.Disciplintekst"), Disciplintekst, report::TypeText},
    };
}

QString GennemsnitDisciplintekst(const QString &Fagbeskrivelse, const QString &Beskrivelse)
{
    return Beskrivelse.isEmpty() ? Fagbeskrivelse
                                 : Fagbeskrivelse + QStringLiteral(" - ") + Beskrivelse;
}

int GennemsnitKlassetrin(int HoldId, int Holdtrin, int Datasaet)
{
    // A team that is no main class has no level of its own; its rows then take the set's.
    return HoldId > 0 && Holdtrin > 0 ? Holdtrin : 9 + Datasaet;
}

// The whole school with a Holdtrin below 10 gives 0 and 1 when a tenth-grade set exists. A team at
// level 9 gives 0 alone, one at level 10 gives 1 alone, or nothing without that set.
QList<int> GennemsnitDatasaet(int HoldId, int Holdtrin, bool HarTiendeKlasse)
{
    QList<int> out;
    if (Holdtrin < 10)
        out << 0;
    if ((Holdtrin == 10 || HoldId == 0) && HarTiendeKlasse)
        out << 1;
    return out;
}

QList<TUdtalelse> BilagUdtalelser(const TBilagElev &Elev, const QList<TBilagFagUdtalelse> &Fag)
{
    QList<TUdtalelse> all;
    for (const TBilagFagUdtalelse &f : Fag)
        all << TUdtalelse{QStringLiteral("Udtalelse i faget ") + f.fag, f.udtalelse};
    // Level 10 shuts out the two 9th-grade projects and lets in the 10th-grade one, and it also
    // picks which annex text is used below.
    const bool tiende = Elev.klassetrin == 10;
    if (Elev.idretVedlagt)
        all << TUdtalelse{QStringLiteral("Udtalelse i faget idræt"), Elev.idret};
    if (Elev.oblOpg9Vedlagt && !tiende)
        all << TUdtalelse{QStringLiteral("Udtalelse i obligatorisk projektopgave 9. klasse"),
                          Elev.projektopgave};
    if (Elev.friOpg9Vedlagt && !tiende)
        all << TUdtalelse{QStringLiteral("Udtalelse i fri selvvalgt opgave 9. klasse"),
                          Elev.projektopgaveFri};
    if (Elev.oblOpg10Vedlagt && tiende)
        all << TUdtalelse{QStringLiteral("Udtalelse i obligatorisk selvvalgt opgave 10. klasse"),
                          Elev.projektopgaveOso};
    // The annex text has no title, so UdtalelseFelter leaves Udtalelse.Tekst empty for it and the
    // text is found in Udtalelse.TekstUdenTitel alone.
    if (Elev.bilagVedlagt)
        all << TUdtalelse{QString(), tiende ? Elev.afgangsbevisbilag10 : Elev.afgangsbevisbilag};
    // A mark may be set while its text is still empty; such entries are dropped here in one place,
    // and the order of the others is kept.
    QList<TUdtalelse> out;
    for (const TUdtalelse &u : all)
        if (!u.tekst.isEmpty())
            out << u;
    return out;
}

TPrintNavne UdtalelseFelter(const TUdtalelse &Udtalelse)
{
    const QString tekst =
        Udtalelse.titel.isEmpty() ? QString() : Udtalelse.titel + u'\r' + Udtalelse.tekst;
    return {{QStringLiteral("Udtalelse.Tekst"), tekst, report::TypeText},
            {QStringLiteral("Udtalelse.Titel"), Udtalelse.titel, report::TypeText},
            {QStringLiteral("Udtalelse.TekstUdenTitel"), Udtalelse.tekst, report::TypeText}};
}

QList<TKopi> ProvelisteKopier(int Prover, const QStringList &Modtagere)
{
    QList<TKopi> out;
    const int m = int(Modtagere.size());
    // Grouping by exam lets the printing load each exam once. The percentage is the share done
    // before the copy: two exams with two recipients give 0, 25, 50 and 75. Without recipients the
    // inner loop never runs, so m = 0 is never divided by.
    for (int i = 0; i < Prover; ++i)
        for (int j = 0; j < m; ++j)
            out << TKopi{i, Modtagere[j], int(std::lround((double(j) / m + i) / Prover * 100.0))};
    return out;
}

QStringList BemaerkningEksempler(bool Greenland)
{
    const QString bevis = Greenland ? QStringLiteral("afgangsbevis") : QStringLiteral("prøvebevis");
    // The order is fixed by the column list in defineElevEksempel, which picks a remark by its
    // position here.
    return {QStringLiteral("Bilag til ") + bevis,
            QStringLiteral("Bilag til ") + bevis + QStringLiteral(" på 10. klassetrin"),
            QStringLiteral("Bemærkninger til ") + bevis + QStringLiteral(" 7. til 8. klasse"),
            QStringLiteral("Bemærkninger til ") + bevis + QStringLiteral(" 9. klasse"),
            QStringLiteral("Bemærkninger til ") + bevis + QStringLiteral(" 10. klasse")};
}

} // namespace karakterudskrift
