/*
 * Turns an incoming payment's reference into lines of text and shows them in a small modal window.
 * The decoder yields a kind and an id, the kind selects one query, and the row found becomes
 * labelled lines, which Vis() appends to the memo. Leaving the reference field pads its text, and
 * each change of that text empties the memo, so an answer does not outlive the reference it
 * belongs to. The look-up itself needs only a database and a transaction; the window takes both
 * from the open economy system.
 */
#include "economy/core/ocr_opslag_window.h"

#include "core/db/database.h"
#include "core/db/query.h"
#include "economy/core/okonomi_system.h"
#include "economy/customers/indbetaling_opslag_db.h"
#include "economy/customers/ocr.h"
#include "shell/dialog_service.h"
#include "shell/modal_runner.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The value as the database holds it, as text: dates and times in ISO form.
QString asText(const db::Value &v)
{
    // Null becomes empty text, so a label such as "Beskrivelse: " stays in the list with nothing
    // after it.
    if (v.isNull())
        return QString();
    const QVariant value = v.variant();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    // A date with time is cut to whole seconds; a plain date was already returned above without
    // any time part.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return v.asString();
}

} // namespace

QString OcrReferencePadded(const QString &Reference)
{
    // "12345" has 5 characters and gets 10 zeros in front. Empty text becomes fifteen zeros, and
    // 15 characters or more are returned as they are.
    return Reference.size() < 15 ? QString(15 - Reference.size(), u'0') + Reference : Reference;
}

QStringList OcrOpslagLinjer(db::Database &Database, db::Transaction &Transaction, int RegnskabsId,
                            const QString &Reference)
{
    // The decoder gets id by reference, and its return value picks the branch below; the same id
    // is then bound whichever table is read.
    qint64 id = 0;
    const int kind = TOcr::DecodeReference(Reference, id);
    QStringList lines;
    Transaction.startIfNeeded();
    // Prepares a query with the decoded id bound to the named parameter, so param must match the
    // placeholder in sql. The caller's case block owns the query, which is therefore destroyed
    // before the rollback at the end.
    const auto query = [&](const QString &sql, const QString &param) {
        auto q = std::make_unique<db::Query>(Database, Transaction, sql);
        q->setParam(param, id);
        return q;
    };
    switch (kind) {
    case OcrKindPartnerId: {
        lines << QStringLiteral("Partner");
        auto q = query(QStringLiteral("SELECT P.PARTNERNR, P.DELETED FROM TUVOPA_PARTNER P WHERE "
                                      "P.ID = :PARTNER_ID"),
                       QStringLiteral("PARTNER_ID"));
        q->execQuery();
        // The SQL does not filter on DELETED, so a deleted partner is still found and reported
        // with a notice; the "not found" text means that no row has this id.
        if (q->eof()) {
            lines << QStringLiteral("Partner blev ikke fundet!");
        } else {
            if (q->fieldByName(QStringLiteral("DELETED")).asInteger() == 1)
                lines << QStringLiteral("Partneren er blevet slettet");
            lines << QStringLiteral("Partnernr.: ") +
                         asText(q->fieldByName(QStringLiteral("PARTNERNR")));
        }
        q->close();
        break;
    }
    // The name and partner number come from the invoice row itself, so no join to the partner
    // table is needed.
    case OcrKindBilag: {
        lines << QStringLiteral("Faktura");
        auto q = query(QStringLiteral("SELECT B.NUMMER, B.FAKTURADATO, B.DELETED, B.PARTNERNR, "
                                      "B.PARTNER_FORNAVN, B.PARTNER_EFTERNAVN FROM TUVOPA_BILAG B "
                                      "WHERE B.ID = :BILAGS_ID"),
                       QStringLiteral("BILAGS_ID"));
        q->execQuery();
        if (q->eof()) {
            lines << QStringLiteral("Fakturaen blev ikke fundet");
        } else {
            if (q->fieldByName(QStringLiteral("DELETED")).asInteger() == 1)
                lines << QStringLiteral("OBS! Denne faktura er blevet slettet!");
            lines << QStringLiteral("Fakturanr.: ") +
                         asText(q->fieldByName(QStringLiteral("NUMMER")))
                  << QStringLiteral("Dato: ") +
                         asText(q->fieldByName(QStringLiteral("FAKTURADATO")))
                  << QStringLiteral("Partnernr.: ") +
                         asText(q->fieldByName(QStringLiteral("PARTNERNR")))
                  << QStringLiteral("Partnernavn: ") +
                         asText(q->fieldByName(QStringLiteral("PARTNER_FORNAVN"))) + u' ' +
                         asText(q->fieldByName(QStringLiteral("PARTNER_EFTERNAVN")));
        }
        q->close();
        break;
    }
    case OcrKindRykker: {
        lines << QStringLiteral("Rykker");
        // The outer joins keep the reminder when its partner or its RYKKERDAGE row is missing;
        // those columns are then null and show as empty text.
        auto q = query(QStringLiteral("SELECT H.CREATED, H.DELETED, RD.BESKRIVELSE, P.PARTNERNR "
                                      "FROM TUVOPA_RYKKERHISTORIK H LEFT OUTER JOIN TUVOPA_PARTNER "
                                      "P ON P.ID = H.PARTNER_ID LEFT OUTER JOIN TUVOPA_RYKKERDAGE "
                                      "RD ON RD.ID = H.RYKKERDAGE_ID WHERE H.ID = :HISTORIK_ID AND "
                                      "H.REGNSKABS_ID = :REGNSKABS_ID"),
                       QStringLiteral("HISTORIK_ID"));
        // This query has a second condition: a reminder with the right id but in another set of
        // books gives no row and is reported as not found.
        q->setParam(QStringLiteral("REGNSKABS_ID"), RegnskabsId);
        q->execQuery();
        if (q->eof()) {
            lines << QStringLiteral("Rykkeren blev ikke fundet");
        } else {
            if (q->fieldByName(QStringLiteral("DELETED")).asInteger() == 1)
                lines << QStringLiteral("OBS! Rykkeren er blevet slettet!");
            lines << QStringLiteral("Oprettet: ") +
                         asText(q->fieldByName(QStringLiteral("CREATED")))
                  << QStringLiteral("Beskrivelse: ") +
                         asText(q->fieldByName(QStringLiteral("BESKRIVELSE")))
                  << QStringLiteral("Partnernr.: ") +
                         asText(q->fieldByName(QStringLiteral("PARTNERNR")));
        }
        q->close();
        break;
    }
    // This kind is recognised but adds no line, so the list comes back empty, unlike an unknown
    // kind, which says "Ukendt".
    case OcrKindPartnerNr:
        break;
    default:
        lines << QStringLiteral("Ukendt");
        break;
    }
    // The next look-up sees current data.
    Transaction.rollbackRetaining();
    return lines;
}

TfrmOCROpslag::TfrmOCROpslag(QWidget *Owner)
    : TBaseFormUvo(Owner)
{
    setObjectName(QStringLiteral("frmOCROpslag"));
    setWindowTitle(QStringLiteral("OCRlinje opslag"));
    SetDesignFormStyle(TFormStyle::StayOnTop);
    setFixedSize(282, 264);
    cbKortart = new QComboBox(this);
    cbKortart->setObjectName(QStringLiteral("cbKortart"));
    cbKortart->addItem(QStringLiteral("71"));
    cbKortart->setEditable(false);
    edOCRLinje = new QLineEdit(this);
    edOCRLinje->setObjectName(QStringLiteral("edOCRLinje"));
    // The padding happens when the field loses focus, which is caught in eventFilter() without
    // subclassing the line edit.
    edOCRLinje->installEventFilter(this);
    edKreditorNr = new QLineEdit(this);
    edKreditorNr->setObjectName(QStringLiteral("edKreditorNr"));
    edKreditorNr->setReadOnly(true);
    btnVis = new QPushButton(QStringLiteral("Vis"), this);
    btnVis->setObjectName(QStringLiteral("btnVis"));
    gbIndhold = new QGroupBox(QStringLiteral("Indhold"), this);
    gbIndhold->setObjectName(QStringLiteral("gbIndhold"));
    mmIndhold = new QPlainTextEdit(gbIndhold);
    mmIndhold->setObjectName(QStringLiteral("mmIndhold"));
    mmIndhold->setReadOnly(true);
    auto *groupLayout = new QVBoxLayout(gbIndhold);
    groupLayout->addWidget(mmIndhold);

    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *line = new QHBoxLayout;
    line->addWidget(cbKortart);
    line->addWidget(edOCRLinje, 1);
    line->addWidget(edKreditorNr);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(new QLabel(QStringLiteral("OCRlinje"), panel));
    panelLayout->addLayout(line);
    panelLayout->addWidget(btnVis, 0, Qt::AlignRight);
    panelLayout->addWidget(gbIndhold, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel);

    // Padding goes through setText() and so clears the memo too. When a click on "Vis" takes the
    // focus from the field, the text is padded and the memo emptied before Vis() fills it.
    connect(edOCRLinje, &QLineEdit::textChanged, mmIndhold, &QPlainTextEdit::clear);
    // Vis() can throw, for instance when no economy system is open, and an exception must not
    // escape from a slot into Qt's event loop.
    connect(btnVis, &QPushButton::clicked, this,
            [this] { shell::showErrorsOf([this] { Vis(); }); });
}

bool TfrmOCROpslag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edOCRLinje && event->type() == QEvent::FocusOut) {
        const QString padded = OcrReferencePadded(edOCRLinje->text());
        // setText() would move the cursor and drop the undo history, so text that needs no padding
        // is left alone. The event still goes on to the base class below, as the line edit must
        // handle the focus loss itself.
        if (padded != edOCRLinje->text())
            edOCRLinje->setText(padded);
    }
    return TBaseFormUvo::eventFilter(watched, event);
}

void TfrmOCROpslag::Vis()
{
    // Throws when no system is open. The look-up runs in the system's shared read transaction and
    // ends with a retaining rollback there, so do not call it while other work relies on that
    // transaction's snapshot.
    TVindropOkonomiSystem *system = &RequireOkonomiSystem();
    for (const QString &line : OcrOpslagLinjer(system->Database(), system->ReadTransaction(),
                                               system->Config().RegnskabsId, edOCRLinje->text()))
        mmIndhold->appendPlainText(line);
}

void TfrmOCROpslag::ShowOcrOpslag(QWidget *Owner)
{
    // The window lives on the stack and runModal() runs before it goes out of scope, so nothing
    // has to delete it.
    TfrmOCROpslag w(Owner);
    // Without an open system the window still appears, with the creditor number left empty.
    if (OkonomiSystem())
        w.edKreditorNr->setText(TOcrOpslagDb().FiKreditorIdent());
    w.cbKortart->setCurrentIndex(0);
    shell::runModal(w);
}
