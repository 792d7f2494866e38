#pragma once

// The value rules that every set of shared print variables applies to the columns it prints,
// free of engines and data sets so that each can be checked alone. Printouts outside the sets
// use them too, so that their texts read as the sets' do.

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

// The CPR number with "-" after the sixth character; six characters or fewer, or a number that
// has the "-" already, come back unchanged.
QString FormatCprForPrint(const QString &Cpr);

namespace printvalues {

// The type letters of the set tables and their engine type codes; 0 for an unknown letter.
int typeCode(char letter);

// Type D: "yyyymmdd"; empty for no date and for a zero date (30 December 1899 or before).
QString dateValue(const QDate &date);
// A plain date: "yyyymmdd" without the zero-date test; no date at all is still empty.
QString plainDateValue(const QDate &date);

// The school's phone format, and the same keeping the "*" that marks a secret number.
QString phoneValue(const QString &number);
QString phoneMarkValue(const QString &number);
// "*" before the address while the name and address protection has a start date.
QString protectedAddress(const QString &address, bool protectionStarted);

// The decimal separator of the running program's locale.
QChar decimalSeparator();
// Two decimals ("0.00"): 3 gives "3,00" in Danish.
QString twoDecimalValue(double value);
// Fixed notation with the value's own decimals: 2.75 gives "2,75", 150 gives "150".
QString shortFixedValue(double value);
// Any number, as the engine reads a day number: up to 15 significant digits.
QString decimalValue(double value);

// A time of day as the SFO times of the master card: the time plus 12 hours as a Julian day
// number, so that the fraction is the time of day (no time counts as midnight).
QString julianTimeValue(const QTime &time);
// A time of day as a fraction of a day (no time: 0), for the SFO list.
QString dayFractionValue(const QTime &time);

// The texts of the person register's status numbers; "Status ukendt" for any other.
QString statusTekst(int status);
// The transport kinds of the master card; empty for an unknown code.
QString befordringstype(int code);
// "*" for a person whose phone number is secret (TLFNRBESK 1).
QString secretMark(int tlfnrBesk);
// The relation of a contact person: its own relation type unless a custodian, then by sex.
QString relationstekst(int foraeldre, const QString &relationstype, int kon);
// The pupil's school district, hidden at a municipal administration for pupils of another
// municipality.
QString skoledistrikt(const QString &skoledistrikt, bool forvaltning, int personKomkod,
                      int kommuneId);
// "1" when the teacher is not deleted (column 0), else "0".
QString notDeletedFlag(int slettet);

// The sum of counts as decimal text, a NULL count adding 0.
QString integerSum(const QList<QVariant> &counts);
// 5 September of the year the school year starts in, "yyyymmdd".
QString fifthSeptember(int startYear);
// The exam type mark of an exam kind (PROVEART): "[FSA]"/"[FSUA]" in Greenland, "[FP9]"/"[FP10]"
// in Denmark; empty for any other kind.
QString proveType(bool greenland, int proveart);
// A grade as printed on the leaving certificate: "||" for no grade.
QString gradeOrBars(const QVariant &grade);
// A time of day as "hh:mm" (long: "hh:mm:ss"); empty for no time.
QString clockValue(const QTime &time, bool seconds = false);

} // namespace printvalues
