/*
 * Builds the list of export formats: each entry pairs a caption and description lines with the
 * function that produces the export. EksportFormater starts from a fixed list and appends the
 * remaining entries, two of them depending on the kind of installation. No producer runs here; the
 * caller picks an entry and calls its Producer with a TEksportRun. The helpers above it lay out
 * the longer descriptions as text tables.
 */
#include "exports/export_formats.h"

#include "exports/flexible_export.h"
#include "exports/library_exports.h"
#include "exports/list_formats.h"
#include "exports/photo_window.h"
#include "exports/su_export.h"

namespace {

QString padded(const QString &Text)
{
    // Pads but does not cut, so a text longer than 39 characters stays whole. The column heading
    // line fills the width exactly: 23 characters for the first column plus 16 for "(MAX
    // FELTLÆNGDE)".
    return Text.leftJustified(39, QLatin1Char(' '));
}

// The fixed field table of the Integra 5, 6 and 8 descriptions.
QStringList integraTable(const QString &Heading, bool WithSchoolName)
{
    QList<QPair<QString, int>> fields = {{"CPR nr.", 10},    {"Klasse", 10},
                                         {"Efternavn", 40},  {"Fornavn", 50},
                                         {"C/O-navn", 40},   {"Adresse", 40},
                                         {"Bynavn", 34},     {"Postnr.", 4},
                                         {"Telefonnr.", 15}, {"Dato for Afgangsføring", 10}};
    // Added before the e-mail field so that the e-mail address stays last in both variants of the
    // table.
    if (WithSchoolName)
        fields.append({"Institutionsnavn", 255});
    fields.append({"E-mail adresse", 255});
    QStringList lines{
        Heading,
        padded(QString()),
        padded(QStringLiteral("Eksport filnavn  : \"EADATA.DAT\"")),
        padded(QStringLiteral("Eksport seperator: \";\" (Semikolon)")),
        padded(QString()),
        padded(QStringLiteral("FELT").leftJustified(23) + QStringLiteral("(MAX FELTLÆNGDE)"))};
    // The longest name, "Dato for Afgangsføring", has 22 characters, so a column of 23 leaves one
    // blank before the bracket. "Klasse" becomes 6 characters, 17 blanks and "(10)", then 12
    // blanks to reach 39.
    for (const auto &[name, length] : fields)
        lines.append(padded(name.leftJustified(23) + QStringLiteral("(%1)").arg(length)));
    return lines;
}

} // namespace

QList<TEksportFormat> EksportFormater(bool IsBoardingSchool, bool IsGreenland)
{
    // The empty second string puts a blank line between this sentence and the field list that
    // follows it.
    const QStringList semicolonIntro = {"semicolon-separeret tekstfil, som indeholder:", ""};
    // "Integra v. 5" and "Integra v. 6" share the producer ExportIntegra5 and differ just in
    // caption and heading, so a change to that producer affects both.
    QList<TEksportFormat> formats = {
        {"Aleph Skolebibliotek",
         {"Tabulator-separeret tekstfil, som indeholder:",
          "Personnummer, Efternavn, Fornavn, Adresse, Postnummer, Stednavn, Klassebetegnelse, "
          "Skolekode"},
         ExportAleph},
        {"Approach",
         semicolonIntro + QStringList{"Klasse;Fornavn;Efternavn;Adresse1;Adresse2;Postnummer;By;"},
         ExportApproach},
        {"BOSS",
         {"semicolon-separeret tekstfil, som indeholder 4 linietyper:", "",
          "1;CPR;Fornavn;Efternavn;Adresse;Postnr;By;Indmeldt;Telefon;Mobil;Email", "",
          "2;Holdbetegnelse;Fag;Lære;AntalElever", "",
          "3;CPR;Init;Fornavn;Efternavn;Adresse;Postnr;By;Telefon;Mobil;Email", "",
          "4;CPR;Holdbetegnelse;Fag"},
         ExportBoss},
        {"Dantek BiblioMatik", {"Eksportfil til Dantek BiblioMatik"}, ExportDantek},
        {"DDElibra", {}, ExportDDElibra},
        {"Integra 1", {"", "Lånerdata til Integra/Mikro Master vers. 1"}, ExportIntegra1},
        {"Integra 2", {"", "Lånerdata til Integra/Mikro Master vers. 2 "}, ExportIntegra2},
        {"Integra v. 5", integraTable("Lånerdata til Integra/Mikro Master vers. 5 ", false),
         ExportIntegra5},
        {"Integra v. 6", integraTable("Lånerdata til Integra/Mikro Master vers. 6 ", false),
         ExportIntegra5},
        {"Integra v. 8", integraTable(padded("Lånerdata til Integra vers. 8"), true),
         ExportIntegra8},
        {"JogMan",
         {"Semikolon-separeret fil med 1 post p. linie.",
          "Fødselsdato (DDMMÅÅ);Køn (D/P);Fornavn;Efternavn;Klassebetegnelse"},
         ExportJogMan},
        {"PISA", {}, ExportPisa},
        {"Eksport til skolefotograf", {}, ExportSkolefotograf},
    };
    // Appending here rather than sorting is enough, since the export window orders the captions
    // itself.
    if (IsBoardingSchool)
        formats.append({"SU", {}, ExportSU});
    // The lambda supplies the second argument that the Producer signature has no room for. This
    // entry passes 2 and the next one 1; that number is the sole difference between the two calls.
    formats.append({"Sundskolenettet drenge",
                    {"Eksportfil til sundskolenettet"},
                    [](TEksportRun &Run) { ExportSundskolenettet(Run, 2); }});
    formats.append({"Sundskolenettet piger",
                    {"Eksportfil til sundskolenettet"},
                    [](TEksportRun &Run) { ExportSundskolenettet(Run, 1); }});
    formats.append(
        {"Fleksibel eksport",
         {"Fleksibel indhold alt efter de valgte felter, rækkefølgen af disse og felt separator."},
         ExportFleksibel});
    formats.append(
        {"Xinfo",
         semicolonIntro + QStringList{"Fornavn Efternavn;Skolekode;Klasse;Fødselsdato;",
                                      "Personnummer;Telefonnummer;Adresse;Postnummer;By;",
                                      "Fornavn;Efternavn;"},
         ExportXinfo});
    if (IsGreenland)
        formats.append({"Elevoplysninger til SkoleIntra", {}, ExportSkoleIntra});
    return formats;
}
