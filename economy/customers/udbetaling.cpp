/*
 * Turns chosen lines of the creditor payment journal into a bank file. CreateBankPaymentFile picks
 * a writer through TKreditorBank, checks its settings, loads the lines and lets the writer build
 * and save the file; the ids of the written lines go back to the caller. The shared base class
 * does the reading and saving, so a bank's own writer supplies just its checks and format. Errors
 * travel as exceptions up to CreateBankPaymentFile, which shows them and returns an empty result.
 */
#include "economy/customers/udbetaling.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "core/dialogs/dialog_service.h"
#include "economy/core/okonomi_system.h"
#include "economy/core/uvo_config.h"
#include "economy/core/uvo_functions.h"
#include "economy/customers/udbetaling_edi.h"
#include "shell/save_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

const char *const noBankChosen =
    "Der er ikke valgt hvilken bank der skal dannes udbetalinger til under indstillinger.";

// Empty stays empty, so that a missing folder does not turn into "/" and point at the root.
QString withDelimiter(const QString &Folder)
{
    if (Folder.isEmpty() || Folder.endsWith(u'/') || Folder.endsWith(u'\\'))
        return Folder;
    return Folder + u'/';
}

} // namespace

void TUdbetaling_SuperClass::LoadPaymentLines(db::Database &Database, db::Transaction &Transaction,
                                              int RegnskabsId, int KladdeId,
                                              const QList<int> &LinjeIds)
{
    PaymentLines.clear();
    // An empty list ends here, since SQL has no empty IN list, and the transaction is not started.
    if (LinjeIds.isEmpty())
        return;
    QStringList ids;
    for (int id : LinjeIds)
        ids << QString::number(id);
    Transaction.startIfNeeded();
    // The voucher join is an inner join, so a line whose voucher is deleted drops out. The
    // postcode, partner and creditor joins are left joins: a line without a match there still
    // loads, with those fields null. Lines with a null or zero MOD_KONTO_ID are left out.
    db::Query q(
        Database, Transaction,
        QStringLiteral(
            "SELECT L.ID AS FEJL_ID, L.BILAGSNR, L.FORFALDSDATO, L.BELOB, B.ID AS BILAGS_ID, "
            "B.PARTNER_ID, B.NUMMER, B.PARTNERNR, B.PARTNER_FORNAVN, B.PARTNER_ADRESSE1, "
            "B.PARTNER_ADRESSE2, B.PARTNER_POSTNR, PN.BYNAVN AS PARTNER_BYNAVN, "
            "B.KREDITOR_FAKTURANR, B.KREDITOR_BETALINGSID, B.ADVISERINGSTEKST, K.EANNR, "
            "K.EKSTERN_KREDITORNR, K.REGNR AS KRED_REGNR, K.KONTONR AS KRED_KONTONR, K.KORTART, "
            "K.BETALER_ID "
            "FROM TUVOFI_POSTKLADDELINJE L "
            "JOIN TUVOPA_BILAG B ON B.ID = L.OPR_BILAG_ID AND B.DELETED = 0 "
            "LEFT JOIN VUVOFS_POSTNR PN ON PN.POSTNR = B.PARTNER_POSTNR "
            "LEFT JOIN TUVOPA_PARTNER P ON P.ID = B.PARTNER_ID AND P.REGNSKABS_ID = "
            "L.REGNSKABS_ID AND P.SYSTEM_ID = 'KREDITOR' AND P.DELETED = 0 "
            "LEFT JOIN TUVOPA_KREDITOR_INT K ON K.ID = P.SYSTEM_EKSTERN_ID "
            "WHERE L.POSTKLADDE_ID = :POSTKLADDE_ID AND L.REGNSKABS_ID = :REGNSKABS_ID AND "
            "L.DELETED = 0 AND L.MOD_KONTO_ID IS NOT NULL AND L.MOD_KONTO_ID <> 0 AND ") +
            UvoBuildInClause(QStringLiteral("L.ID"), ids.join(QStringLiteral(", ")), 1000) +
            QStringLiteral(" ORDER BY L.BILAGS_LINJENR, L.ID"));
    q.setParam(QStringLiteral("POSTKLADDE_ID"), KladdeId);
    q.setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
    const auto text = [&q](const char *Name) {
        return q.fieldByName(QString::fromLatin1(Name)).asString();
    };
    for (q.execQuery(); !q.eof(); q.next()) {
        TUdbetalingLinje l;
        l.BilagsId = q.fieldByName(QStringLiteral("BILAGS_ID")).asInteger();
        l.PartnerId = q.fieldByName(QStringLiteral("PARTNER_ID")).asInteger();
        l.Nummer = text("NUMMER");
        l.PartnerNr = text("PARTNERNR");
        l.PartnerFornavn = text("PARTNER_FORNAVN");
        l.PartnerAdresse1 = text("PARTNER_ADRESSE1");
        l.PartnerAdresse2 = text("PARTNER_ADRESSE2");
        l.PartnerPostnr = text("PARTNER_POSTNR");
        l.PartnerBynavn = text("PARTNER_BYNAVN");
        l.KreditorFakturanr = text("KREDITOR_FAKTURANR");
        l.KreditorBetalingsid = text("KREDITOR_BETALINGSID");
        l.Adviseringstekst = text("ADVISERINGSTEKST");
        l.FejlRefTxt = QStringLiteral("Fejl på bilagsnr ") + text("BILAGSNR");
        l.FejlId = q.fieldByName(QStringLiteral("FEJL_ID")).asInteger();
        l.Forfaldsdato = q.fieldByName(QStringLiteral("FORFALDSDATO")).asDate();
        const db::Decimal belob = q.fieldByName(QStringLiteral("BELOB")).asDecimal(2);
        // The sign is turned: a journal amount of -125.50 becomes a payment of 125.50, and the
        // scale stays as it was.
        l.Belob = db::Decimal(-belob.units, belob.scale);
        l.Eannr = text("EANNR");
        l.EksternKreditornr = text("EKSTERN_KREDITORNR");
        l.KredRegnr = text("KRED_REGNR");
        l.KredKontonr = text("KRED_KONTONR");
        l.Kortart = text("KORTART");
        l.BetalerId = text("BETALER_ID");
        PaymentLines.append(l);
    }
    q.close();
}

// There are three ways out: true once the file is stored, false with a notice when the dialog is
// cancelled, and EUdbetalingFejl when the user refuses to overwrite or the write fails. FileName
// is set only in the first case.
bool TUdbetaling_SuperClass::SaveFile(const QByteArray &Bytes, const QString &Folder)
{
    shell::SaveDialogRequest request;
    request.filter = QStringLiteral("Alle filer|*.*");
    request.fileName = withDelimiter(Folder) + ProposedFileName;
    request.overwritePrompt = false; // asked below in the system's own words
    const std::optional<shell::SaveDialogChoice> choice = SaveDialogs().askSaveFileName(request);
    if (!choice || choice->fileName.isEmpty()) {
        Dialogs().information(QStringLiteral("Betalingsfil blev ikke dannet!"));
        return false;
    }
    const QString chosen = choice->fileName;
    if (QFileInfo::exists(chosen) &&
        !Dialogs().askYesNo(QStringLiteral("Der findes allerede en fil med filnavnet: \r\"") +
                                QDir::toNativeSeparators(chosen) +
                                QStringLiteral("\"\rSkal filen overskrives?"),
                            QStringLiteral("Advarsel"), dialogs::MessageKind::Warning))
        throw EUdbetalingFejl(QStringLiteral("Der gemmes ikke."));
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed or short
    // write leaves an existing file as it was. The three conditions run in this order, and commit
    // is reached only after every byte is written.
    QSaveFile file(chosen);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size() || !file.commit())
        throw EUdbetalingFejl(QStringLiteral("Betalingsfilen kunne ikke gemmes: ") +
                              file.errorString());
    FileName = chosen;
    Dialogs().information(QStringLiteral("Betalings fil dannet!"));
    return true;
}

TUdbetaling_SuperClass &TKreditorBank::ChooseWriter(const TUvoConfig &Config)
{
    // Freed first, so a throw below leaves no writer behind from an earlier choice. This also ends
    // the life of a reference returned by an earlier call.
    FreeWriter();
    switch (Config.KREDITOR_UDB_SNITFLADE) {
    case 1:
        writer = std::make_unique<TUdbetaling_EDI>(
            TEdiIndstillinger{Config.KREDITOR_EDI_SENDERID, Config.KREDITOR_EDI_MODTAGERID,
                              Config.KREDITOR_EDI_AFTALENR, Config.KREDITOR_KONTONR});
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        // These banks' formats are not in this build yet.
        throw EUdbetalingFejl(
            QStringLiteral("Betalingsfiler til den valgte bank kan ikke dannes i denne version."));
    default:
        throw EUdbetalingFejl(QString::fromUtf8(noBankChosen));
    }
    writer->Folder = Config.KREDITOR_EKSPORTSTI_UDBETALING;
    return *writer;
}

void TKreditorBank::FreeWriter()
{
    writer.reset();
}

namespace udbetaling {

TBankBetalingsfil CreateBankPaymentFile(QWidget *, const QList<int> &LinjeIds,
                                        db::Transaction &Transaction)
{
    try {
        TVindropOkonomiSystem &system = RequireOkonomiSystem();
        const TUvoConfig &config = system.Config();
        TKreditorBank bank;
        TUdbetaling_SuperClass &writer = bank.ChooseWriter(config);
        // Missing settings stop the run before the database is read and before a file reference is
        // drawn.
        writer.CheckSettings();
        writer.LoadPaymentLines(system.Database(), Transaction, config.RegnskabsId,
                                config.KREDITOR_KLADDE_ID, LinjeIds);
        // Must be set before WriteFile, as the EDI writer refuses to run without it. The caller
        // keeps the transaction: nothing here commits it or rolls it back.
        writer.GeneratorTransaction = &Transaction;
        writer.WriteFile();
        if (writer.WrittenLineIds.isEmpty())
            return {};
        return {writer.WrittenLineIds, writer.FileName};
    } catch (const EUdbetalingFejl &e) {
        Dialogs().error(e.Message());
    } catch (const std::exception &e) {
        Dialogs().error(QString::fromUtf8(e.what()));
    }
    return {};
}

int GetBankAdviceTextLength()
{
    TKreditorBank bank;
    // Called for its exceptions alone: a missing or unsupported bank raises here, before the
    // length is returned. The writer itself is not used.
    bank.ChooseWriter(RequireOkonomiSystem().Config());
    return 35;
}

} // namespace udbetaling

void RegisterBankPaymentFile()
{
    RegisterCreateBankPaymentFile(udbetaling::CreateBankPaymentFile);
}
