/*
 * Builds the SQL that finds pupils and reads them as one wide row with class, school, teachers,
 * parents and notes. The constructor declares searchable names against table aliases that GetSql
 * later joins, so the two must be changed together. GetSql turns some criteria into joins on a
 * working copy and leaves the rest for the WHERE. The lists by person id take their columns and
 * tables from wideParts, and SearchToMemData runs that statement into memory. Date, school year
 * and school come from the signed-in user's state, and much of the SQL expects a WORKDATE
 * parameter bound before it is opened.
 */
#include "core/search/zop_search.h"

#include "core/db/dataset.h"
#include "core/dm/dm_common.h"
#include "core/net/country_settings.h"
#include "core/printdata/mem_data.h"
#include "core/user/bruger.h"

#include <functional>
#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Stands between the parts of a packed person text. A part is known only by its place among these
// signs, so a part put in the middle shifts those after it.
const QString sep = QStringLiteral(" || '§' || ");

QString text(const QString &column)
{
    // In SQL a NULL joined with || makes the whole text NULL, so one empty column would wipe out
    // the packed person. The cast lets numbers be joined as text too.
    return QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(100)), '')").arg(column);
}

bool isWholeNumber(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,10}$"));
    return re.match(s).hasMatch();
}

QString checkedId(const QString &id)
{
    // The id ends up in SQL text, so anything but an optional minus and one to ten digits raises
    // an error. The message shows the id as it was given; the trimmed form is returned.
    const QString t = id.trimmed();
    if (!isWholeNumber(t))
        throw std::invalid_argument(TDMCommon::IdListError(id).toStdString());
    return t;
}

// The first related person of the pupil as parts joined by '§'. kindCondition picks the person
// and relation (P and R), e.g. the father on lists.
QString packedRelation(const QString &pupil, const QString &kindCondition, const QString &groupYear,
                       bool withGroups)
{
    // The aliases RP, RR and RB belong to the sub-select below, and kindCondition has to be
    // written against them. There are 17 parts, and an 18th with the groups when withGroups is
    // set; groupYear is not used otherwise.
    QStringList parts = {text("RP.FORNAVN"),
                         text("RP.EFTERNAVN"),
                         text("RP.ADRESSE1"),
                         text("RP.ADRESSE2"),
                         text("RP.POSTNR"),
                         text("RB.BYNAVN"),
                         text("RP.STATUS"),
                         text("RR.POSTMODTAGER"),
                         text("RR.FORALDRE_LISTER"),
                         text("RP.CPRNR"),
                         text("RP.TLFNRBESK"),
                         text("RP.TLFNRBESK_LISTER"),
                         QStringLiteral("TRIM(COALESCE(RP.EMAIL, ''))"),
                         text("RP.TLF_HJEM"),
                         text("RP.TLF_MOBIL"),
                         text("RP.TLF_ARB"),
                         text("RR.FORAELDREMYNDIGHED")};
    if (withGroups)
        parts << QStringLiteral("COALESCE((SELECT GRUPPER_TILKNYT_LANG_TEKST FROM "
                                "HENT_PERSON_GRUPPER_TILKNYTNING(RP.ID, %1)), '')")
                     .arg(groupYear);
    // Of several matching persons the one with the lowest relation id is taken, and a pupil with
    // none gets NULL. The arg call fills only the last literal; the group part got its year above.
    return QStringLiteral("(SELECT FIRST 1 ") + parts.join(sep) +
           QStringLiteral(" FROM TPERSON RP INNER JOIN TPERSONRELATION RR ON RR.AFLEDTPERSONID = "
                          "RP.ID LEFT JOIN TPOSTBY RB ON RB.POSTNR = RP.POSTNR WHERE "
                          "RR.HOVEDPERSONID = %1 AND RR.DELETED = 0 AND (RP.STATUS IS NULL OR "
                          "RP.STATUS IN (0, 1, 3, 5, 7)) AND %2 ORDER BY RR.ID)")
               .arg(pupil, kindCondition);
}

// The date the pupil's bus card of the school was given.
QString busCardColumn(const QString &pid, const QString &school)
{
    // A missing start or end date leaves that side of the period open. When several cards cover
    // the date, the one given latest wins.
    return QStringLiteral("(SELECT FIRST 1 BK.TILDELT_DATO FROM BUSKORT BK WHERE BK.ELEVID = %1 "
                          "AND BK.SKOLEID = %2 AND (BK.FRA_DATO IS NULL OR BK.FRA_DATO <= "
                          ":WORKDATE) AND (BK.TIL_DATO IS NULL OR BK.TIL_DATO >= :WORKDATE) "
                          "ORDER BY BK.TILDELT_DATO DESC) AS BUSKORT_TILDELT_DATO")
        .arg(pid, school);
}

QString payingMunicipalityColumn(const QString &pid)
{
    // Unlike the bus card, a row without FRA_DATO does not count, as a comparison with NULL is not
    // true. The latest start wins, and the higher ID decides between equal starts.
    return QStringLiteral("(SELECT FIRST 1 K.NAVN FROM BETALINGS_KOMMUNER BK INNER JOIN TKOMMUNE K "
                          "ON K.ID = BK.BETALINGS_KOMMUNE_ID WHERE BK.ELEV_ID = %1 AND BK.FRA_DATO "
                          "<= :WORKDATE AND (BK.TIL_DATO IS NULL OR BK.TIL_DATO >= :WORKDATE) "
                          "ORDER BY BK.FRA_DATO DESC, BK.ID DESC) AS BETALINGS_KOMMUNE")
        .arg(pid);
}

QString municipalRelationColumn(const QString &pid)
{
    // Picks its row by the same period and order rules as the paying municipality.
    return QStringLiteral(
               "(SELECT FIRST 1 K.NAVN FROM KOMMUNALEFORHOLD KF INNER JOIN TKOMMUNE K ON "
               "K.ID = KF.KOMMUNE_ID WHERE KF.PERSON_ID = %1 AND KF.FRA_DATO <= "
               ":WORKDATE AND (KF.TIL_DATO IS NULL OR KF.TIL_DATO >= :WORKDATE) ORDER "
               "BY KF.FRA_DATO DESC, KF.ID DESC) AS KOMMUNAL_FORHOLD")
        .arg(pid);
}

// The name a select-list entry gives its column.
QString columnName(const QString &entry)
{
    // The last AS is the one that names the column, since a cast inside the expression has its
    // own: CAST(... AS INTEGER) AS ALDER gives ALDER. Without an alias the name follows the last
    // dot, so P.FORNAVN gives FORNAVN.
    const qsizetype as = entry.lastIndexOf(QStringLiteral(" AS "));
    if (as >= 0)
        return entry.mid(as + 4).trimmed();
    return entry.mid(entry.lastIndexOf(u'.') + 1).trimmed();
}

// The aliases under which a statement joins the three tables whose names differ between the search
// and the wide row.
struct Aliases
{
    QString person;     // TPERSON
    QString membership; // TELEVTILHOLD
    QString klass;      // THOLD
    // A whole select-list entry, alias included, that replaces the plain SKOLEKOD column; empty
    // keeps that column.
    QString skoleDistrikt = {};
};

// The columns shared by the pupil search and the statement by person ids, up to ELEVBETEGNELSE.
QStringList pupilColumns(const Aliases &a)
{
    // The other aliases used below (B1, F, KT, S, SE, ST, SPR, L1, L2, L, EO and KST) are fixed,
    // so each statement using this list has to join them under those names.
    const QString &p = a.person, &eh = a.membership, &h = a.klass;
    // Column names must stay unique, because WidePupilSelect reads them back by name from a
    // derived table. The age takes off one year before the birthday: born 2010-06-01, on
    // 2024-05-31 the years give 14, and 531 < 601 makes it 13.
    return {
        p + ".FORNAVN",
        p + ".EFTERNAVN",
        p + ".FOEDDTO AS FOEDSELSDATO",
        // The whole years SP_UTIL_AGEINYEARS gives, without a call per row.
        "CAST(EXTRACT(YEAR FROM CAST(:WORKDATE AS DATE)) - EXTRACT(YEAR FROM " + p +
            ".FOEDDTO) - IIF(EXTRACT(MONTH FROM CAST(:WORKDATE AS DATE)) * 100 + EXTRACT(DAY FROM "
            "CAST(:WORKDATE AS DATE)) < EXTRACT(MONTH FROM " +
            p +
            ".FOEDDTO) * 100 + EXTRACT(DAY "
            "FROM " +
            p + ".FOEDDTO), 1, 0) AS INTEGER) AS ALDER",
        p + ".CPRNR",
        p + ".ADRESSE1",
        p + ".ADRESSE2",
        p + ".POSTNR",
        "B1.BYNAVN",
        p + ".TLF_HJEM",
        p + ".TLF_MOBIL",
        p + ".TLF_ARB",
        p + ".NVNADRBESKHAENSTART",
        p + ".NVNADRBESK_LISTER",
        p + ".STATUSHAENSTART",
        p + ".STATUS",
        p + ".KALDENAVN",
        p + ".TLFNRBESK",
        p + ".TLFNRBESK_LISTER",
        eh + ".ELEVNUMMER",
        p + ".EMAIL",
        p + ".KOMKOD AS PERSONKOMKOD",
        p + ".CONVN",
        p + ".UNIC_HASH",
        a.skoleDistrikt.isEmpty() ? p + ".SKOLEKOD AS SKOLEDISTRIKT" : a.skoleDistrikt,
        p + ".HUSNR",
        p + ".ETAGE",
        p + ".SIDEDOER",
        p + ".VEJNAVN",
        p + ".VEJKODE",
        h + ".ID AS HOLDID",
        h + ".BETEGNELSE AS KLASSEBETEGNELSE",
        h + ".STAMKLASSE",
        eh + ".ELEVKLASSETRIN AS KLASSETRIN",
        h + ".MODTAGELSESKLASSE",
        "COALESCE(" + h + ".KLASSETRIN, " + h + ".FRA_KLASSETRIN) AS FRA_KLASSETRIN",
        h + ".TIL_KLASSETRIN",
        h + ".STANDARDKLASSE",
        h + ".KLASSESPOR",
        h + ".SAMORDNET_INDSKOLING",
        h + ".KLASSELOKALE",
        "F.ID AS FAGID",
        "F.KORT_BETEGNELSE AS FAG_KORT_BETEGNELSE",
        "F.LANG_BETEGNELSE AS FAG_LANG_BETEGNELSE",
        "F.FAGKODE",
        "F.AKTIV AS FAGAKTIV",
        h + ".KLASSETYPEID AS KLASSETYPE",
        "KT.NAVN AS KLASSETYPEBETEGNELSE",
        "S.SKOLEKODE",
        "S.SKOLENAVN",
        "S.NAVN_LEDER AS SKOLELEDER",
        "S.NAVN_SEKRETAR AS SKOLESEKRETAR",
        "S.ADRESSE1 AS SKOLEADRESSE1",
        "S.POSTNR AS SKOLEPOSTNR",
        "S.TLFNR AS SKOLETLFNR",
        "S.FAXNR AS SKOLEFAXNR",
        "S.EMAIL AS SKOLEEMAIL",
        "S.KOMMUNEID AS SKOLE_BELIGKOMKODE",
        "S.ADMIN_KOMMUNE AS SKOLE_ADMINKOMKODE",
        "SE.BETEGNELSE AS SKOLEEJERFORHOLDBETEGNELSE",
        "ST.BETEGNELSE AS SKOLETYPEBETEGNELSE",
        "SPR.NAVN AS SPROG",
        "L1.NAVN AS LAND",
        "L2.NAVN AS OPRINDELSESLAND",
        p + ".KOMKOD AS KOMKOD_SEP_5",
        eh + ".ELEVTYPE",
        eh + ".SPECIAL_TIMER",
        eh + ".SPECIAL_TIMER_PLACERING",
        "L.FORNAVN AS LAERERFORNAVN",
        "L.EFTERNAVN AS LAEREREFTERNAVN",
        "L.EMAIL AS LAERERMAIL",
        "L.AKTIV AS LAERERAKTIV",
        "L.SLETTET AS LARERSLETTET",
        "L.TLFNR1 AS LARERTLFNR1",
        "L.TLFNR2 AS LARERTLFNR2",
        "L.TLFNR1_TEKST AS LARERTLFNR1_TEKST",
        "L.TLFNR2_TEKST AS LARERTLFNR2_TEKST",
        "L.TLFNRBESK AS LARERTLFNRBESK",
        p + ".ID AS PID",
        p + ".KOMMENTAR",
        "EO.MAELKEINFO",
        "EO.FOTOTILLADELSE",
        busCardColumn(p + ".ID", "S.ID"),
        p + ".KON",
        "KST.BETEGNELSE AS ELEVBETEGNELSE",
    };
}

// LARER1: the first non-primary teacher of a class the pupil is in on the date.
QString firstOtherTeacher(const QString &pupil, const QString &date)
{
    // The date is put in as SQL, either a quoted literal or the WORKDATE parameter. The five parts
    // are first name, last name, e-mail, AKTIV and SLETTET. A teacher whose PRIMAER is NULL counts
    // as non-primary, and the lowest TX.ID comes first.
    return QStringLiteral(
               // The staff rows and their persons rather than the staff view, whose outer join
               // would make the engine read every staff member for each pupil.
               "(SELECT FIRST 1 COALESCE(LXP.FORNAVN, '') || '§' || COALESCE(LXP.EFTERNAVN, '') || "
               "'§' || TRIM(COALESCE(LX.EMAIL, '')) || '§' || COALESCE(CAST(LX.AKTIV AS "
               "VARCHAR(6)), '') || '§' || COALESCE(CAST(LX.SLETTET AS VARCHAR(6)), '') FROM "
               "TELEVTILHOLD EX INNER JOIN THOLD HX ON HX.ID = EX.HOLDID AND HX.STAMKLASSE > 0 "
               "INNER JOIN THOLDTILLARER TX ON TX.HOLDID = HX.ID AND (TX.PRIMAER IS NULL OR "
               "TX.PRIMAER <> 1) INNER JOIN LARERX LX ON LX.ID = TX.LARERID LEFT JOIN TPERSON LXP "
               "ON LXP.ID = LX.PERSON_ID WHERE EX.ELEVID = %1 "
               "AND EX.FRA_DATO <= %2 AND (EX.TIL_DATO IS NULL OR EX.TIL_DATO >= %2) ORDER BY "
               "TX.ID) AS LARER1")
        .arg(pupil, date);
}

QString fatherOnLists(const QString &extra = {})
{
    // A given condition replaces the test for parents on lists, it is not added to it. It follows
    // an AND, so one that contains OR needs its own parentheses.
    return QStringLiteral("RP.KON = 2 AND ") + (extra.isEmpty() ? "RR.FORALDRE_LISTER = 1" : extra);
}

QString motherOnLists(const QString &extra = {})
{
    return QStringLiteral("RP.KON = 1 AND ") + (extra.isEmpty() ? "RR.FORALDRE_LISTER = 1" : extra);
}

QDate workDateOf(const QDateTime &d)
{
    // An unset date falls back to today, so the joins in GetSql get a real date to compare with.
    return d.isValid() ? d.date() : QDate::currentDate();
}

} // namespace

TZopSearch::TZopSearch()
{
    WorkDate = Bruger().Arbejdsdato.startOfDay();
    // Also builds the select list, so a new search can give its SQL at once.
    SetIncludeParents(true);
    const bool greenland = CountrySettings().IsGreenland();
    const bool denmark = CountrySettings().IsDenmark();
    // The kind decides how CriteriaToSql writes the values: 0 as a date, 1 as quoted text, 2 as a
    // checked number and 3 as a checked integer. The names hold Danish letters, hence the reading
    // as UTF-8.
    auto add = [this](const char *name, const char *expression, quint8 kind) {
        SearchableFields.Add(QString::fromUtf8(name), QString::fromUtf8(expression), kind);
    };
    add("Elevtype", "EHH.ELEVTYPE", 2);
    add("Fornavn", "P1.FORNAVN", 1);
    add("Efternavn", "P1.EFTERNAVN", 1);
    add("Postnummer", "P1.POSTNR", 1);
    add("Stilling", "P1.STILLING", 1);
    // Two columns under one name: a criterion matches when either address line does.
    add("Adresse", "P1.ADRESSE1, P1.ADRESSE2", 1);
    add("Telefonnummer", "P1.TLF_HJEM,P1.TLF_MOBIL,P1.TLF_ARB", 1);
    add("Køn", "P1.KON", 3);
    add("Email", "P1.EMAIL", 1);
    add("Bemærkning", "P1.KOMMENTAR", 1);
    add("Adressebesk dato", "P1.NVNADRBESKHAENSTART", 0);
    add("Adressebesk på lister", "P1.NVNADRBESK_LISTER", 3);
    add("Statsborgerskab", "P1.LANDEKOD", 2);
    // Names that depend on the country are not declared elsewhere, and AddCriteria then raises an
    // error for them.
    if (greenland)
        add("Hjemmets sprog", "P1.HJEMMETSSPROG", 2);
    if (denmark) {
        add("Fødeland", "P1.OPRINDELSESLAND_KODE", 2);
        add("Modersmål", "P1.MODERSMAAL_KODE", 2);
    }
    add("Diabetes", "P1.DIABETES", 3);
    add("Kommune", "P1.KOMKOD", 2);
    add("Elevnummer", "EHH.ELEVNUMMER", 2);
    add("Statusdato", "P1.STATUSHAENSTART", 0);
    add("Status", "P1.STATUS", 2);
    add("Fødselsdato", "P1.FOEDDTO", 0);
    add("C/O-Navn", "P1.CONVN", 1);
    add("Fototilladelse", "EO.FOTOTILLADELSE", 3);
    add("Buskort tildelt pr.", "EO.BUSKORT_TILDELT_DATO", 0);
    // H is no table of the search statement. GetSql replaces this text by the alias of a second
    // class join, so the two spellings must agree.
    add("Hold", "H.ID", 2);
    add("Klasse", "STAMKLASSE.ID", 2);
    add("Skole", "S.ID", 2);
    // There is no column to compare, so the expression is empty. GetSql has to take the criterion
    // out and express it as a join.
    add("Har værge", "", 3);
    if (denmark)
        add("Fritaget fra kristendom", "", 3);
    // The inner double quotes keep the expression in one piece; without them SplitCommaText would
    // cut it at the blanks. MOR and FAR exist only when GetSql joins them for these criteria.
    add("Mors navn", "\"MOR.FORNAVN || ' ' || MOR.EFTERNAVN\"", 1);
    add("Fars navn", "\"FAR.FORNAVN || ' ' || FAR.EFTERNAVN\"", 1);
    add("Forældremyndighed-Mor", "MORREL.FORAELDREMYNDIGHED", 3);
    add("Forældremyndighed-Far", "FARREL.FORAELDREMYNDIGHED", 3);
}

void TZopSearch::SetIncludeParents(bool Value)
{
    IncludeParents = Value;
    // Builds the whole list anew, so changes made to SelectList before this call are lost.
    QStringList columns = pupilColumns({"P1", "EHH", "STAMKLASSE"});
    if (Value) {
        columns << packedRelation("P1.ID", fatherOnLists(), {}, false) + " AS FAR";
        columns << packedRelation("P1.ID", motherOnLists(), {}, false) + " AS MOR";
    } else {
        // The columns stay in the list with empty parts, so a reader finds the same names while
        // the engine is spared the two look-ups for each row.
        columns << QStringLiteral("'§§§§§§§§' AS FAR") << QStringLiteral("'§§§§§§§§' AS MOR");
    }
    // The date is written in as a literal, so the list keeps the working date of this call.
    columns << firstOtherTeacher("P1.ID", DateToSqlLiteral(Bruger().Arbejdsdato));
    columns << QStringLiteral("(SELECT LAERERE FROM SP_IKKE_PRIMAER_LAERERE(STAMKLASSE.ID)) AS "
                              "ALLE_LAERER");
    SelectList = columns.join(QStringLiteral(", "));
}

void TZopSearch::Assign(const TDBSearch &Other)
{
    TDBSearch::Assign(Other);
    // The date and the parent setting exist only in this kind of search; from another kind they
    // keep their present values. SelectList is copied as text instead of rebuilt, so a list
    // changed by hand survives.
    if (auto *o = dynamic_cast<const TZopSearch *>(&Other)) {
        WorkDate = o->WorkDate;
        IncludeParents = o->IncludeParents;
        SelectList = o->SelectList;
    }
}

QString TZopSearch::GetSql()
{
    // The steps below change combine modes and remove fields, so they work on a copy and the
    // caller's criteria stay for the next call.
    TZopSearch copy;
    copy.Assign(*this);
    // The search's combine word also rules between the criteria of one field; class and team set
    // theirs back to OR below.
    for (int i = 0; i < copy.Fields.Count(); ++i)
        copy.Fields.GetItem(i).CombineMode = copy.CombineMode;

    const QString d = DateToSqlLiteral(workDateOf(WorkDate));
    const QString c = CombineText(copy.CombineMode);
    // A field without criteria counts as absent, so it causes no join and firstInt can read
    // criterion 0.
    auto take = [&copy](const char *name) -> TDBSField * {
        TDBSField *f = copy.Fields.FindByName(QString::fromUtf8(name));
        return f && f->HasCriteria() ? f : nullptr;
    };
    // A criterion turned into a join must leave the copy, or GetWhere would write it a second
    // time. The field is destroyed, so f may not be used afterwards.
    auto drop = [&copy](TDBSField *f) { copy.Fields.Remove(f); };
    // Reads a yes/no answer from the first criterion and takes no notice of its operator. Null
    // counts as 0 and a bool as 0 or 1; other text that is no integer raises an error.
    auto firstInt = [](TDBSField *f) {
        const QVariant v = f->Criteria.GetItem(0).Value;
        if (!v.isValid() || v.isNull())
            return 0;
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok && v.typeId() != QMetaType::Bool)
            throw ESearchError(QStringLiteral("Værdien '%1' er ikke et heltal.").arg(v.toString()));
        return v.typeId() == QMetaType::Bool ? int(v.toBool()) : n;
    };

    QStringList sql;
    sql << QStringLiteral("SELECT ") + copy.SelectList + QStringLiteral(" FROM TELEVTILHOLD EHH ");

    // Rows start from class memberships in force on the date, an open end included. Persons with
    // status 90 are left out; the NULL test is needed because NULL <> 90 is not true.
    QString personJoin =
        QStringLiteral(" INNER JOIN TPERSON P1 ON EHH.ELEVID = P1.ID AND ((P1.STATUS IS NULL) OR "
                       "(P1.STATUS <> 90) ) AND ((EHH.FRA_DATO <= %1 AND EHH.TIL_DATO >= %1) OR "
                       "(EHH.FRA_DATO <= %1 AND EHH.TIL_DATO IS NULL))")
            .arg(d);
    // The name criteria are one condition of the join, joined to it by AND whatever the combine
    // word: an OR there would pair every person of that name with every class membership.
    QStringList names;
    for (const char *n : {"Fornavn", "Efternavn"}) {
        if (TDBSField *f = take(n)) {
            names << f->GetSql();
            drop(f);
        }
    }
    // The names are appended after arg has run: a typed value may hold a percent sign and a digit,
    // which arg would take for a place to fill.
    if (!names.isEmpty())
        personJoin += QStringLiteral(" AND (") + names.join(u' ' + c + u' ') + u')';
    sql << personJoin;

    if (TDBSField *f = take("Har værge")) {
        // The answer chooses which relation the join accepts. Being an INNER JOIN, it holds
        // whatever the combine word is.
        if (firstInt(f) == 1)
            sql << QString::fromUtf8("INNER JOIN TPERSONRELATION VAERGE ON VAERGE.HOVEDPERSONID = "
                                     "P1.ID AND VAERGE.RELATIONSTYPE = 'Værge'");
        else
            sql << QString::fromUtf8("INNER JOIN TPERSONRELATION VAERGE ON VAERGE.HOVEDPERSONID = "
                                     "P1.ID AND (VAERGE.RELATIONSTYPE IS NULL OR "
                                     "VAERGE.RELATIONSTYPE <> 'Værge')");
        drop(f);
    }

    QString classJoin = QStringLiteral(
        "INNER JOIN THOLD STAMKLASSE on STAMKLASSE.ID = EHH.HOLDID AND STAMKLASSE.STAMKLASSE > 0");
    if (TDBSField *f = take("Klasse")) {
        // A membership row has one class, so two classes under AND would find nothing. With ids 5
        // and 7 the join gets ((STAMKLASSE.ID = 5) OR (STAMKLASSE.ID = 7) ).
        f->CombineMode = 0;
        classJoin += QStringLiteral(" AND ") + f->GetSql();
        drop(f);
    }
    sql << classJoin;

    if (TDBSField *f = take("Hold")) {
        // One joined membership row cannot be in two teams at once: the team criteria are
        // alternatives, as the class criteria are.
        f->CombineMode = 0;
        QString holdSql = f->GetSql();
        // Points the declared column at the second class join, so H.ID = 12 becomes STAMKLASSE1.ID
        // = 12. The values are checked numbers, so the replacement cannot hit text typed by the
        // user.
        holdSql.replace(QStringLiteral("H.ID"), QStringLiteral("STAMKLASSE1.ID"),
                        Qt::CaseInsensitive);
        sql << QStringLiteral("INNER JOIN TELEVTILHOLD EHH1 ON EHH1.ELEVID = P1.ID")
            << QStringLiteral("INNER JOIN THOLD STAMKLASSE1 ON STAMKLASSE1.ID = EHH1.HOLDID AND ") +
                   holdSql;
        drop(f);
    }

    // These are INNER JOINs: a class without a school year, school, ownership or school type gives
    // no row. SA and S are also needed by the school condition at the end.
    sql << QStringLiteral("INNER JOIN TSKOLEAR SA ON SA.ID = STAMKLASSE.SKOLEARID")
        << QStringLiteral("INNER JOIN TSKOLE S ON S.ID = SA.SKOLEID")
        << QStringLiteral("INNER JOIN TSKOLEEJERFOHOLD SE ON SE.ID = S.EJERFORHOLD")
        << QStringLiteral("INNER JOIN TSKOLETYPE ST ON ST.ID = S.SKOLETYPEID");

    // This criterion is only looked at, not dropped: its comparison stays in the WHERE, and the
    // join merely becomes strict. Otherwise a pupil without a home language is kept.
    const bool homeLanguage = take("Hjemmets sprog") != nullptr;
    sql << QStringLiteral("LEFT JOIN TPOSTBY B1 ON B1.POSTNR = P1.POSTNR")
        << QStringLiteral("LEFT JOIN TLANDE L1 ON L1.ID = P1.LANDEKOD")
        << QStringLiteral("LEFT JOIN TLANDE L2 ON L2.ID = P1.OPRINDELSESLAND_KODE")
        << QStringLiteral("LEFT JOIN TELEVOPLYSNINGER EO ON EO.ELEVID = P1.ID")
        << QStringLiteral("LEFT JOIN TSPROG SPR ON SPR.ID = P1.MODERSMAAL_KODE")
        << QStringLiteral("%1 JOIN TSPROG HJS ON HJS.ID = P1.HJEMMETSSPROG")
               .arg(homeLanguage ? "INNER" : "LEFT");

    // Only the primary teacher is joined here, and a class without one still gives its row. The
    // joins refer to STAMKLASSE and EHH, so they have to come after those.
    sql << QStringLiteral("LEFT JOIN THOLDTILLARER HTL ON HTL.HOLDID = STAMKLASSE.ID AND "
                          "HTL.PRIMAER = 1")
        << QStringLiteral("LEFT JOIN TLARER L ON L.ID = HTL.LARERID")
        << QStringLiteral("LEFT JOIN TFAG F ON F.ID = STAMKLASSE.FAGID")
        << QStringLiteral("LEFT JOIN TKLASSETYPE KT ON KT.ID = STAMKLASSE.KLASSETYPEID")
        << QStringLiteral("LEFT JOIN TKLASSESUBTYPE KST ON KST.ID = EHH.ELEVSUBTYPE");

    QString kristendom;
    if (TDBSField *f = take("Fritaget fra kristendom")) {
        // Exempt pupils are found by the join alone. For the others a missing remark must count as
        // not exempt, so the join is a LEFT JOIN and the test waits for the WHERE, where COALESCE
        // turns NULL into 0.
        if (firstInt(f) == 1) {
            sql << QStringLiteral("INNER JOIN TKARAKTER_BEMERKNING KARAKTERBLAD ON "
                                  "KARAKTERBLAD.PERSON_ID = P1.ID AND "
                                  "KARAKTERBLAD.KRISTENDOMFRITAGET = 1");
        } else {
            sql << QStringLiteral("LEFT JOIN TKARAKTER_BEMERKNING KARAKTERBLAD ON "
                                  "KARAKTERBLAD.PERSON_ID = P1.ID");
            kristendom = QStringLiteral("AND (COALESCE(KARAKTERBLAD.KRISTENDOMFRITAGET, 0) = 0)");
        }
        drop(f);
    }

    QString photo;
    if (TDBSField *f = take("Fototilladelse")) {
        // A pupil without a recorded permission counts as 0, so asking for 0 finds both. The text
        // begins with AND because it is put after the WHERE, which is there in both branches
        // below.
        photo = QStringLiteral(" AND (COALESCE(EO.FOTOTILLADELSE, 0) = %1)").arg(firstInt(f));
        drop(f);
    }

    const struct
    {
        const char *field, *alias;
        int kon;
    } parentNames[] = {{"Mors navn", "MOR", 1}, {"Fars navn", "FAR", 2}};
    for (const auto &pn : parentNames) {
        if (TDBSField *f = take(pn.field)) {
            // The join gives the alias that the declared expression uses, for one parent of the
            // wanted KON. Only the first criterion is read: Anna* for the mother adds
            // UPPER(MOR.FORNAVN || ' ' || MOR.EFTERNAVN) LIKE 'ANNA%'. It is added after the arg
            // calls, so a percent sign in it stays as typed.
            sql << QStringLiteral("INNER JOIN TPERSON %1 ON %1.ID = (SELECT FIRST 1 P.ID FROM "
                                  "TPERSONRELATION PR INNER JOIN TPERSON P ON P.ID = "
                                  "PR.AFLEDTPERSONID WHERE PR.HOVEDPERSONID = P1.ID AND "
                                  "PR.FORALDRE = 1 AND P.KON = %2) AND ")
                           .arg(pn.alias)
                           .arg(pn.kon) +
                       CriteriaToSql(f->Criteria.GetItem(0));
            drop(f);
        }
    }

    const struct
    {
        const char *field, *alias;
        int kon;
    } custody[] = {{"Forældremyndighed-Mor", "MORREL", 1}, {"Forældremyndighed-Far", "FARREL", 2}};
    for (const auto &cu : custody) {
        if (TDBSField *f = take(cu.field)) {
            // The value is a checked integer written without leading zeros, so 0 appears in one
            // form only. Asking for 0 must also find relations where the mark is NULL, which a
            // plain comparison would miss.
            QString condition = CriteriaToSql(f->Criteria.GetItem(0));
            if (condition.contains(QStringLiteral("= 0")))
                condition =
                    QStringLiteral(" (COALESCE(%1.FORAELDREMYNDIGHED, 0) = 0)").arg(cu.alias);
            // The parent may have relations to several children, so the row is tied to this pupil
            // by HOVEDPERSONID as well as to the parent.
            sql << QStringLiteral("INNER JOIN TPERSONRELATION %1 ON %1.AFLEDTPERSONID = (SELECT "
                                  "FIRST 1 P.ID FROM TPERSONRELATION PR INNER JOIN TPERSON P ON "
                                  "P.ID = PR.AFLEDTPERSONID WHERE PR.HOVEDPERSONID = P1.ID AND "
                                  "P.KON = %2) AND %1.HOVEDPERSONID = P1.ID AND ")
                           .arg(cu.alias)
                           .arg(cu.kon) +
                       condition;
            drop(f);
        }
    }

    // Read only now, when the criteria that became joins are gone from the copy.
    const QString where = copy.Fields.GetWhere();
    const int year = Bruger().Skoleaar;
    const int school = Bruger().AktuelSkoleId;
    // Takes in the user's school and the schools that have it as their main school, for the user's
    // school year.
    const QString schoolCondition =
        QStringLiteral("(SA.SKOLEAR = %1 AND (S.ID = %2 OR S.HOVEDSKOLE_ID = %2))")
            .arg(year)
            .arg(school);
    if (!where.isEmpty()) {
        QString w = QStringLiteral(" WHERE (") + where + QStringLiteral(") ");
        // An administration user with conditions left is not held to one school or year. Without a
        // school object the user counts as an ordinary one and stays restricted.
        const bool administration = Bruger().Skole && Bruger().Skole->Forvaltning;
        if (!administration)
            w += QStringLiteral(" AND ") + schoolCondition;
        sql << w;
    } else {
        // Reached also when joins have used up the criteria, as in a search by name alone; the
        // school and year then bound the result.
        sql << QStringLiteral(" WHERE ") + schoolCondition;
    }
    // Joined on with AND outside the parentheses of the user's conditions, so an OR among those
    // cannot get round it.
    if (!kristendom.isEmpty())
        sql << kristendom;
    if (!photo.isEmpty())
        sql << photo;
    return sql.join(u' ');
}

namespace {

// The wide row's parts: the columns of the row itself, the trailing columns of its persons,
// teachers and notes (given the expressions of the pupil, the class and its school year), and the
// tables after FROM.
struct WideParts
{
    QStringList columns;
    // A function, because the two statements name the pupil, class and year differently: columns
    // of the derived table in one, the joined tables in the other.
    std::function<QStringList(const QString &pid, const QString &hold, const QString &year,
                              bool guarded)>
        trailing;
    QString from;
};

WideParts wideParts(const QString &P, bool PrintForm, int KommuneId)
{
    Aliases aliases{P, "EH", "H"};
    // The district is shown only for pupils of the given municipality. IS DISTINCT FROM treats a
    // missing KOMKOD as different, where <> would give NULL and let the district through.
    if (PrintForm)
        aliases.skoleDistrikt = QStringLiteral("CASE WHEN %1.KOMKOD IS DISTINCT FROM %2 THEN NULL "
                                               "ELSE %1.SKOLEKOD END AS SKOLEDISTRIKT")
                                    .arg(P)
                                    .arg(KommuneId);
    WideParts parts;
    parts.columns = pupilColumns(aliases);
    parts.columns << payingMunicipalityColumn(P + QStringLiteral(".ID"))
                  << municipalRelationColumn(P + QStringLiteral(".ID"))
                  << QStringLiteral("LG.BETEGNELSE AS LAEGE_BETEGNELSE")
                  << QStringLiteral("LG.ADRESSE AS LAEGE_ADRESSE")
                  << QStringLiteral("LG.POSTNR AS LAEGE_POSTNR")
                  << QStringLiteral("LG.POSTDIST AS LAEGE_POSTBY")
                  << QStringLiteral("LG.TELEFON AS LAEGE_TELEFON")
                  << QStringLiteral("LG.WWW AS LAEGE_WWW")
                  << QStringLiteral("EH.FRA_DATO AS HIST_FRA_DATO")
                  << QStringLiteral("EH.TIL_DATO AS HIST_TIL_DATO")
                  << QStringLiteral("HS.SKOLEKODE AS HVDSKOLE_SKOLEKODE")
                  << QStringLiteral("HS.SKOLENAVN AS HVDSKOLE_SKOLENAVN")
                  << QStringLiteral("EO.UNI_LOGIN") << QStringLiteral("EO.UNI_LOGIN_IS_FIXED");

    // PrintForm is captured by value because the function is called after wideParts has returned.
    parts.trailing = [PrintForm](const QString &pid, const QString &hold, const QString &year,
                                 bool guarded) {
        // A look-up that finds nothing gives what the procedure gives for no rows; guarded, it is
        // made only when the rows it reads exist.
        const auto when = [guarded](const QString &exists, const QString &value,
                                    const QString &none) {
            return guarded ? QStringLiteral("CASE WHEN EXISTS (%1) THEN %2 ELSE %3 END")
                                 .arg(exists, value, none)
                           : value;
        };
        const QString relations =
            QStringLiteral("SELECT 1 FROM TPERSONRELATION GR WHERE GR.HOVEDPERSONID = %1 AND "
                           "GR.DELETED = 0")
                .arg(pid);
        QStringList columns;
        if (PrintForm) {
            // The number goes to the procedure and picks the person. For 1 and 2 the guard only
            // asks whether the pupil has a parent at all; for 5 and 6 it asks for a relation of
            // that very type.
            for (const auto &[name, kind] :
                 {std::pair{"FAR", 1}, {"MOR", 2}, {"KONT1", 5}, {"KONT2", 6}})
                columns << when(relations +
                                    (kind > 2 ? QStringLiteral(" AND GR.UNIC_TYPE = %1").arg(kind)
                                              : QStringLiteral(" AND GR.FORALDRE = 1")),
                                QStringLiteral(
                                    "(SELECT TEKST FROM HENT_FORAELDER_TIL_LISTE(%1, %2, %3))")
                                    .arg(pid)
                                    .arg(kind)
                                    .arg(year),
                                QStringLiteral("NULL")) +
                               QStringLiteral(" AS ") + QLatin1String(name);
        } else {
            // The parentheses are needed: the condition is put after AND, and a bare OR would let
            // in persons of the other KON.
            const QString listedOrPost =
                QStringLiteral("(RR.FORALDRE_LISTER = 1 OR RR.POSTMODTAGER = 1)");
            // The same column names as in the print form, but filled with packed texts of 18
            // parts, groups included.
            columns << packedRelation(pid, fatherOnLists(listedOrPost), year, true) + " AS FAR"
                    << packedRelation(pid, motherOnLists(listedOrPost), year, true) + " AS MOR"
                    << packedRelation(pid, "RR.UNIC_TYPE = 5", year, true) + " AS KONT1"
                    << packedRelation(pid, "RR.UNIC_TYPE = 6", year, true) + " AS KONT2";
        }
        columns
            << QStringLiteral("(SELECT LAERERE_TLF_EMAIL FROM HOLD_LAERERE_TLF_EMAIL(%1)) AS "
                              "LAERERE_TLF_EMAIL")
                   .arg(hold)
            << firstOtherTeacher(pid, QStringLiteral(":WORKDATE"))
            << QStringLiteral("(SELECT LAERERE FROM SP_IKKE_PRIMAER_LAERERE(%1)) AS ALLE_LAERER")
                   .arg(hold)
            << when(QStringLiteral("SELECT 1 FROM TNOTAT GN WHERE GN.PERSONID = %1 AND "
                                   "GN.DELETED = 0")
                        .arg(pid),
                    QStringLiteral("(SELECT SAMLEDE_NOTATER FROM HENT_ELEV_NOTATER(%1))").arg(pid),
                    QStringLiteral("''")) +
                   QStringLiteral(" AS NOTAT");
        return columns;
    };

    const QString pid = P + QStringLiteral(".ID");
    // The print row takes the pupil's newest class membership at the date; the search's row
    // takes each membership and drops those that are not in a main class.
    const QString membership =
        PrintForm
            ? QStringLiteral(" LEFT JOIN TELEVTILHOLD EH ON EH.ID = (SELECT FIRST 1 X.ID FROM "
                             "TELEVTILHOLD X INNER JOIN THOLD XH ON XH.ID = X.HOLDID AND "
                             "XH.STAMKLASSE = 1 WHERE X.ELEVID = %1 AND X.FRA_DATO <= "
                             ":WORKDATE AND (X.TIL_DATO IS NULL OR X.TIL_DATO >= :WORKDATE) "
                             "ORDER BY X.FRA_DATO DESC, X.ID DESC)")
                  .arg(pid)
            : QStringLiteral(" LEFT JOIN TELEVTILHOLD EH ON EH.ELEVID = %1 AND EH.FRA_DATO <= "
                             ":WORKDATE AND (EH.TIL_DATO IS NULL OR EH.TIL_DATO >= :WORKDATE)")
                  .arg(pid);
    // Every join is a LEFT JOIN, so a pupil without a class, doctor or school still gives a row. H
    // is joined only for a main class, so a membership elsewhere leaves H.ID NULL, which
    // GetPersonsByIdsSql tests for.
    parts.from = QStringLiteral(" FROM TPERSON %1").arg(P) + membership +
                 QStringLiteral(" LEFT JOIN THOLD H ON H.ID = EH.HOLDID AND H.STAMKLASSE = 1"
                                " LEFT JOIN TKLASSETYPE KT ON KT.ID = H.KLASSETYPEID"
                                " LEFT JOIN TFAG F ON F.ID = H.FAGID"
                                " LEFT JOIN TSKOLEAR SA ON SA.ID = H.SKOLEARID"
                                " LEFT JOIN TSKOLE S ON S.ID = SA.SKOLEID"
                                " LEFT JOIN TSKOLEEJERFOHOLD SE ON SE.ID = S.EJERFORHOLD"
                                " LEFT JOIN TSKOLETYPE ST ON ST.ID = S.SKOLETYPEID"
                                " LEFT JOIN TSPROG SPR ON SPR.ID = %1.MODERSMAAL_KODE"
                                " LEFT JOIN TLANDE L1 ON L1.ID = %1.LANDEKOD"
                                " LEFT JOIN TLANDE L2 ON L2.ID = %1.OPRINDELSESLAND_KODE"
                                " LEFT JOIN TPOSTBY B1 ON B1.POSTNR = %1.POSTNR"
                                " LEFT JOIN THOLDTILLARER HTL ON HTL.HOLDID = H.ID AND "
                                "HTL.PRIMAER = 1"
                                " LEFT JOIN TLARER L ON L.ID = HTL.LARERID"
                                " LEFT JOIN TELEVOPLYSNINGER EO ON EO.ELEVID = %1.ID"
                                " LEFT JOIN TLAEGEINFO LG ON LG.ID = %1.LAEGEID"
                                " LEFT JOIN TKLASSESUBTYPE KST ON KST.ID = EH.ELEVSUBTYPE"
                                " LEFT JOIN TSKOLE HS ON HS.ID = S.HOVEDSKOLE_ID")
                     .arg(P);
    return parts;
}

} // namespace

QString WidePupilSelect(const QString &P, bool PrintForm, int KommuneId, const QString &Where,
                        const QString &OrderBy)
{
    const WideParts parts = wideParts(P, PrintForm, KommuneId);
    // The distinct rows first, then their persons, teachers and notes: these follow from the
    // pupil and the class, so they change neither which rows there are nor their order, and the
    // engine neither computes them for rows it drops nor sorts their long texts. The order is
    // the distinct rows' own, so that rows alike in it keep the order they had.
    // The bus card and the municipalities follow from the pupil and the class's school too, and
    // come after the pupil's id in the row, so they go out of the distinct rows as well.
    const QString pid = QStringLiteral("D.PID");
    // The same columns as in the inner list, written against the outer aliases. DS is the school
    // joined outside for the row's class, since S cannot be seen there.
    const QHash<QString, QString> late = {
        {QStringLiteral("BUSKORT_TILDELT_DATO"), busCardColumn(pid, QStringLiteral("DS.ID"))},
        {QStringLiteral("BETALINGS_KOMMUNE"), payingMunicipalityColumn(pid)},
        {QStringLiteral("KOMMUNAL_FORHOLD"), municipalRelationColumn(pid)}};
    QStringList inner, outer;
    // Outer columns keep the order of parts.columns, with the late ones in their old places. H.ID
    // AS HOLDID, for example, stays inside and is read as D.HOLDID.
    for (const QString &column : parts.columns) {
        const QString name = columnName(column);
        if (late.contains(name)) {
            outer << late.value(name);
        } else {
            inner << column;
            outer << QStringLiteral("D.") + name;
        }
    }
    outer << parts.trailing(pid, QStringLiteral("D.HOLDID"), QStringLiteral("DSA.ID"), true);
    // Where and OrderBy land inside the derived table and use the inner aliases; OrderBy has to
    // bring its own leading blank. WORKDATE occurs at both levels.
    return QStringLiteral("SELECT ") + outer.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM (SELECT DISTINCT ") + inner.join(QStringLiteral(", ")) +
           parts.from + QStringLiteral(" WHERE ") + Where + OrderBy +
           QStringLiteral(") D LEFT JOIN THOLD DH ON DH.ID = D.HOLDID LEFT JOIN TSKOLEAR DSA ON "
                          "DSA.ID = DH.SKOLEARID LEFT JOIN TSKOLE DS ON DS.ID = DSA.SKOLEID");
}

QString WidePupilSelectPerRow(const QString &P, bool PrintForm, int KommuneId, const QString &Where)
{
    const WideParts parts = wideParts(P, PrintForm, KommuneId);
    // Gives the same columns in the same order as WidePupilSelect, but works out the persons,
    // teachers and notes for every joined row before DISTINCT, and without the EXISTS guards.
    return QStringLiteral("SELECT DISTINCT ") +
           (parts.columns + parts.trailing(P + QStringLiteral(".ID"), QStringLiteral("H.ID"),
                                           QStringLiteral("SA.ID"), false))
               .join(QStringLiteral(", ")) +
           parts.from + QStringLiteral(" WHERE ") + Where;
}

QString TZopSearch::GetPersonsByIdsSql(const QStringList &PersonIds) const
{
    // The first test gives the OR chain a start and keeps the statement valid for an empty list,
    // which then looks only for id -1.
    QString where = QStringLiteral("( P.ID = -1");
    const QString ids = PersonIds.join(u',');
    if (!ids.trimmed().isEmpty()) {
        // Each group becomes an IN list of its own, which keeps a single list from growing with
        // the number of persons.
        for (const QString &group : TDMCommon::SplitIdsIntoGroups(ids, 1450))
            where += QStringLiteral(" OR P.ID IN (") + group + QStringLiteral(") ");
    }
    where += QStringLiteral(" ) AND ((eh.holdid is null and h.id is null) or ((eh.holdid is not "
                            "null) and (h.id is not null)))");
    // The last condition keeps pupils without a membership and memberships in a main class, and
    // drops rows that have a HOLDID but no joined H. The municipality is 0 because it counts only
    // in the print form.
    return WidePupilSelect(QStringLiteral("P"), false, 0, where);
}

QString TZopSearch::GetKlasselisteSql(const QString &HoldIds) const
{
    QStringList ids;
    // Empty parts are skipped, so 12,,13 gives '12,13', while a part that is no number raises an
    // error. The procedure gets the whole list as one text.
    for (const QString &id : HoldIds.split(u',', Qt::SkipEmptyParts))
        ids << checkedId(id);
    const QString list = QuotedSqlText(ids.join(u','));
    const QString date = DateToSqlLiteral(Bruger().Arbejdsdato);
    // Columns not read from the procedure are filled with empty texts or 0 under the names of the
    // wide pupil row. Both arguments are literals, so this statement needs no WORKDATE.
    return QStringLiteral(
               "SELECT K.FORNAVN, K.EFTERNAVN, K.FOEDSELSDATO, K.ALDER, K.CPRNR, K.ADRESSE1, "
               "K.ADRESSE2, K.POSTNR, K.BYNAVN, K.TLF_HJEM, K.TLF_MOBIL, K.TLF_ARB, "
               "K.NVNADRBESKHAENSTART, K.NVNADRBESK_LISTER, K.STATUSHAENSTART, K.STATUS, "
               "K.KALDENAVN, K.TLFNRBESK, K.TLFNRBESK_LISTER, K.ELEVNUMMER, K.EMAIL, K.BILLEDSTI, "
               "K.PERSONKOMKOD, K.CONVN, CAST('' AS VARCHAR(100)) AS UNIC_HASH, K.SKOLEDISTRIKT, "
               "K.HUSNR, K.ETAGE, K.SIDEDOER, K.VEJNAVN, K.VEJKODE, K.HOLDID, K.KLASSEBETEGNELSE, "
               "K.STAMKLASSE, K.KLASSETRIN, K.MODTAGELSESKLASSE, K.FRA_KLASSETRIN, "
               "K.TIL_KLASSETRIN, K.STANDARDKLASSE, K.KLASSESPOR, K.SAMORDNET_INDSKOLING, "
               "K.KLASSELOKALE, K.FAGID, K.FAG_KORT_BETEGNELSE, K.FAG_LANG_BETEGNELSE, K.FAGKODE, "
               "K.FAGAKTIV, K.KLASSETYPE, K.KLASSETYPEBETEGNELSE, K.SKOLEKODE, K.SKOLENAVN, "
               "K.SKOLELEDER, K.SKOLESEKRETAR, K.SKOLEADRESSE1, K.SKOLEPOSTNR, K.SKOLETLFNR, "
               "K.SKOLEFAXNR, K.SKOLEEMAIL, 0 AS SKOLE_BELIGKOMKODE, 0 AS SKOLE_ADMINKOMKODE, "
               "CAST('' AS VARCHAR(100)) AS SKOLEEJERFORHOLDBETEGNELSE, CAST('' AS VARCHAR(100)) "
               "AS SKOLETYPEBETEGNELSE, K.SPROG, K.LAND, K.OPRINDELSESLAND, K.KOMKOD_SEP_5, "
               "K.ELEVTYPE, K.SPECIAL_TIMER, K.SPECIAL_TIMER_PLACERING, K.LAERERFORNAVN, "
               "K.LAEREREFTERNAVN, K.LAERERMAIL, K.LAERERAKTIV, K.LARERSLETTET, K.LARERTLFNR1, "
               "K.LARERTLFNR2, K.LARERTLFNR1_TEKST, K.LARERTLFNR2_TEKST, K.LARERTLFNRBESK, K.PID, "
               "K.KOMMENTAR, K.MAELKEINFO, K.FOTOTILLADELSE, K.BUSKORT_TILDELT_DATO, K.KON, "
               "K.ELEVBETEGNELSE, K.BETALINGS_KOMMUNE, K.KOMMUNAL_FORHOLD, CAST('' AS "
               "VARCHAR(100)) AS LAEGE_BETEGNELSE, CAST('' AS VARCHAR(100)) AS LAEGE_ADRESSE, "
               "CAST('' AS VARCHAR(10)) AS LAEGE_POSTNR, CAST('' AS VARCHAR(100)) AS LAEGE_POSTBY, "
               "CAST('' AS VARCHAR(30)) AS LAEGE_TELEFON, CAST('' AS VARCHAR(200)) AS LAEGE_WWW, "
               "K.HIST_FRA_DATO, K.HIST_TIL_DATO, 0 AS HVDSKOLE_SKOLEKODE, CAST('' AS "
               "VARCHAR(100)) AS HVDSKOLE_SKOLENAVN, K.UNI_LOGIN, K.UNI_LOGIN_IS_FIXED, K.FAR, "
               "K.MOR, K.KONT1, K.KONT2, K.LAERERE_TLF_EMAIL, K.LARER1, K.ALLE_LAERER, CAST('' AS "
               "VARCHAR(100)) AS NOTAT FROM SP_KLASSELISTE(%1, %2) K")
        .arg(list, date);
}

void TZopSearch::SearchToMemData(const QStringList &PersonIds, db::DataSet &Source,
                                 TMemData &MemData) const
{
    // The order matters: the old result is closed before the SQL is replaced, the parameter is set
    // on the new SQL before opening, and the rows are copied before the source is closed again.
    // WORKDATE takes the user's working date, not this search's WorkDate.
    Source.close();
    Source.setSelectSQL(GetPersonsByIdsSql(PersonIds));
    Source.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    Source.open();
    MemData.CopyFrom(Source);
    Source.close();
}
