/*
 * Holds the decisions of the exam mass change apart from its widgets and database calls: which
 * columns an update sets, how a person's input becomes a row, and which input is refused. The
 * functions work on plain structs and keep no state. For a person, TilfoejKontrol is meant to run
 * before TilforordnetRaekke, which converts without checking.
 */
#include "exams/prove_masse_aendring_rules.h"

#include "core/db/db_helper.h"
#include "shell/validator.h"
#include "util/phone_format.h"

#include <QStringList>

QString ProveMasseTildelinger(const TProveMasseValg &Valg)
{
    QStringList dele;
    if (Valg.Betegnelse)
        dele << QStringLiteral("BETEGNELSE = :BETEGNELSE");
    if (Valg.Provetermin)
        dele << QStringLiteral("PROVETERMIN = :PROVETERMIN");
    if (Valg.Provelokaler)
        dele << QStringLiteral("PROVELOKALER = :PROVELOKALER");
    if (Valg.Forberedelseslokaler)
        dele << QStringLiteral("FORBEREDELSESLOKALER = :FORBEREDELSESLOKALER");
    // A date box brings three columns with it. Ticking Betegnelse and Dato1 gives "BETEGNELSE =
    // :BETEGNELSE, DATO = :DATO,START_KL = :START_KL,SLUT_KL = :SLUT_KL". The caller must bind
    // each of these names.
    if (Valg.Dato1)
        dele << QStringLiteral("DATO = :DATO,START_KL = :START_KL,SLUT_KL = :SLUT_KL");
    if (Valg.Dato2)
        dele << QStringLiteral("DATO2 = :DATO2,START_KL2 = :START_KL2,SLUT_KL2 = :SLUT_KL2");
    return dele.join(QStringLiteral(", "));
}

QString ProveMasseUpdateSql(const TProveMasseValg &Valg, const QList<int> &ProveIds)
{
    const QString tildelinger = ProveMasseTildelinger(Valg);
    // Either list being empty would leave a broken statement, so an empty string tells the caller
    // there is nothing to run.
    if (tildelinger.isEmpty() || ProveIds.isEmpty())
        return {};
    QStringList ids;
    for (int id : ProveIds)
        ids << QString::number(id);
    return QStringLiteral("UPDATE TPROVE SET ") + tildelinger + QStringLiteral(" WHERE ") +
           TDBHelper::BuildInClause(QStringLiteral("ID"), ids);
}

// Surrounding spaces are ignored: " 8000 " gives 8000, while "80a" and empty text give a null of
// type int.
QVariant PostnrEllerNull(const QString &Tekst)
{
    bool ok = false;
    const int postnr = Tekst.trimmed().toInt(&ok);
    return ok ? QVariant(postnr) : QVariant(QMetaType(QMetaType::Int));
}

TTilforordnetRaekke TilforordnetRaekke(const TTilforordnetInput &Input)
{
    const QVariant ingen(QMetaType(QMetaType::Int));
    TTilforordnetRaekke r;
    // The type follows from which field is shown, with the teacher ahead of the school. An id
    // counts only if its own field is shown, so a teacher row gets a null SkoleId unless the
    // school is shown too.
    r.Type = Input.LaererVist ? 2 : Input.SkoleVist ? 1 : 0;
    r.SkoleId = Input.SkoleVist && !Input.SkoleId.isNull() ? Input.SkoleId : ingen;
    r.LarerId = Input.LaererVist && !Input.LarerId.isNull() ? Input.LarerId : ingen;
    r.Fornavn = Input.Fornavn;
    r.Efternavn = Input.Efternavn;
    r.Adresse = Input.Adresse;
    r.Telefon = TFormatTelefonnummer::StripFormatting(Input.Telefon);
    r.Mobil = TFormatTelefonnummer::StripFormatting(Input.Mobil);
    r.Email = Input.Email;
    r.Postnr = PostnrEllerNull(Input.Postnr);
    return r;
}

QString ProveMasseEmailFejl()
{
    return QStringList{
        QStringLiteral("Email adressen er ugyldig, det indtastede adresse skal enten rettes "
                       "eller slettes."),
        QString(),
        QStringLiteral("Her er nogle regler for Email adressens format:"),
        QStringLiteral("  -Mellemrum, komma, kolon, semikolon, parenteser, anførselstegn og "
                       "apostrofer er ikke tilladt"),
        QStringLiteral("  -Der skal være et @ og kun et tegn."),
        QStringLiteral("  -Efter @ skal der være et punktum et sted i adressen."),
        QString(),
        QStringLiteral("Der må kun være en Email adresse i Email feltet."),
        QString(),
        QStringLiteral("En gyldig Email adresse overholder international standarder for "
                       "email formattet. "),
        QStringLiteral("Det er ikke ensbetydende med at adressen også findes og kan "
                       "modtage emails."),
        QString(),
        QStringLiteral("Eksempel på en gyldig email adresse: fornavn.efternavn@skole.dk"),
        QStringLiteral("Eksempel på ugyldige email adresser: fornavn efternavn@skole.dk, "
                       "fornavn@skole, fornavn@@skole.dk"),
        QString(),
    }
        .join(QStringLiteral("\r\n"));
}

// Reports the first failure in the order e-mail, phone, mobile, type. Blank contact fields pass,
// as they are optional; the type is required.
TTilfoejFejl TilfoejKontrol(const TTilforordnetInput &Input)
{
    if (!Input.Email.trimmed().isEmpty() && !TValidator::IsValidEmail(Input.Email.trimmed()))
        return {TTilfoejFejl::Email, ProveMasseEmailFejl()};
    if (!Input.Telefon.trimmed().isEmpty() && !TValidator::IsValidTelefonnummer(Input.Telefon))
        return {TTilfoejFejl::Telefon, TValidator::TelefonRegler()};
    if (!Input.Mobil.trimmed().isEmpty() && !TValidator::IsValidTelefonnummer(Input.Mobil))
        return {TTilfoejFejl::Mobil, TValidator::TelefonRegler()};
    if (!Input.TypeValgt)
        return {TTilfoejFejl::Type, QStringLiteral("Vælg om personen er censor eller lærer.")};
    // The default result carries Ingen and no text, which is what the caller tests for before
    // going on.
    return {};
}
