/*
 * An edit field that keeps the schools in memory and filters them into a list widget placed just
 * under it. SetActive(true) runs the query from CreateSkoleSql and fills skoler, so the database
 * and transaction must be set first; without them the picker becomes active with no schools. Each
 * change of the text refilters the list, and a key or click in the list, caught by eventFilter,
 * goes through TakeItem to SetValgtSkoleId. That method alone changes the chosen id, code and
 * name, writes the label into the edit and emits OnSkoleChange.
 */
#include "shell/school_picker.h"

#include "core/db/query.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>

TRvSkoleVaelger::TRvSkoleVaelger(QWidget *Owner, bool BrugKunHovedskoler)
    : QLineEdit(Owner)
    , hovedskoler(BrugKunHovedskoler)
    , list(new QListWidget(Owner))
{
    list->setObjectName("SkoleListe");
    list->hide();
    // Both are watched because key presses arrive at the list itself, while mouse events arrive at
    // its viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    connect(this, &QLineEdit::textChanged, this, &TRvSkoleVaelger::TextChanged);
}

TRvSkoleVaelger::~TRvSkoleVaelger()
{
    // The list is a child of the owner, not of the edit. If the owner has already deleted it, the
    // QPointer is null and the delete does nothing.
    delete list.data();
}

QString TRvSkoleVaelger::CreateSkoleSql() const
{
    QString sql = "SELECT S.ID, S.SKOLEKODE, S.SKOLENAVN, S.KOMMUNEID, S.EJERFORHOLD, "
                  "S.SKOLETYPEID, S.FORVALTNING, K.NAVN AS KOMMUNE_NAVN, "
                  "S.SKOLEKODE || '-' || S.SKOLENAVN || CASE WHEN S.FORVALTNING <> 0 THEN ' ' || "
                  "K.NAVN ELSE '' END AS SKOLE "
                  "FROM TSKOLE S JOIN TKOMMUNE K ON K.ID = S.KOMMUNEID "
                  "WHERE S.DELETED = 0 AND S.KOMMUNEID >= 0";
    if (hovedskoler)
        sql += " AND S.HOVEDSKOLE_ID IS NULL";
    if (egneSkoletyper)
        sql += " AND EXISTS (SELECT 1 FROM TEGNESKOLER ES WHERE ES.ID = S.SKOLETYPEID)";
    if (!forvaltninger)
        sql += " AND S.FORVALTNING = 0";
    return sql;
}

void TRvSkoleVaelger::SetActive(bool Value)
{
    if (!Value) {
        active = false;
        return;
    }
    // Filled aside and assigned at the end, so a database error halfway leaves the previous skoler
    // untouched.
    QList<Skole> loaded;
    if (database && transaction) {
        db::Query q(*database, *transaction, CreateSkoleSql());
        for (q.execQuery(); !q.eof(); q.next()) {
            Skole s;
            s.ID = q.fieldByName("ID").asInteger();
            s.SKOLEKODE = q.fieldByName("SKOLEKODE").asString();
            s.SKOLENAVN = q.fieldByName("SKOLENAVN").asString();
            s.KOMMUNEID = q.fieldByName("KOMMUNEID").asInteger();
            s.EJERFORHOLD = q.fieldByName("EJERFORHOLD").asInteger();
            s.SKOLETYPEID = q.fieldByName("SKOLETYPEID").asInteger();
            s.FORVALTNING = q.fieldByName("FORVALTNING").asInteger();
            s.KOMMUNE_NAVN = q.fieldByName("KOMMUNE_NAVN").asString();
            s.SKOLE = q.fieldByName("SKOLE").asString();
            loaded << s;
        }
    }
    skoler = loaded;
    active = true;
}

void TRvSkoleVaelger::Reload()
{
    // Before activation a changed option needs no query, because CreateSkoleSql reads the flags
    // when the picker is activated.
    if (!active)
        return;
    SetActive(false);
    SetActive(true);
}

void TRvSkoleVaelger::SetBrugKunEgneSkoletyper(bool Value)
{
    if (Value == egneSkoletyper)
        return;
    egneSkoletyper = Value;
    Reload();
}

void TRvSkoleVaelger::SetVisForvaltninger(bool Value)
{
    if (Value == forvaltninger)
        return;
    forvaltninger = Value;
    Reload();
}

void TRvSkoleVaelger::SetValgtSkoleId(int Value)
{
    const auto it =
        std::find_if(skoler.begin(), skoler.end(), [&](const Skole &s) { return s.ID == Value; });
    // setText calls TextChanged at once. The flag stops an emptied text from calling back into
    // SetValgtSkoleId(0), which would emit OnSkoleChange twice for one change.
    settingId = true;
    if (Value < 1 || it == skoler.end()) {
        valgtId = 0;
        valgtKode.clear();
        valgtNavn.clear();
        setText({});
    } else {
        valgtId = it->ID;
        valgtKode = it->SKOLEKODE;
        valgtNavn = it->SKOLENAVN;
        setText(it->SKOLEKODE + " - " + it->SKOLENAVN + " - " + it->KOMMUNE_NAVN);
    }
    settingId = false;
    Q_EMIT OnSkoleChange();
}

bool TRvSkoleVaelger::SkoleFilterRecord(const Skole &Skole, const QString &Text)
{
    // At most nine digits, so toInt cannot overflow. "10" is matched against the start of the
    // code, while ten digits, or the text "-1", are searched for in the name. An empty text is
    // contained in every name and so matches all schools.
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d{1,9}$"));
    const bool isInteger = integer.match(Text).hasMatch() && Text.toInt() != -1;
    if (!isInteger)
        return Skole.SKOLENAVN.toLower().contains(Text.toLower());
    return Skole.SKOLEKODE.left(Text.size()).compare(Text, Qt::CaseInsensitive) == 0;
}

void TRvSkoleVaelger::ShowSkoleListe()
{
    list->hide();
    list->clear();
    list->setGeometry(x() - 46, y() + height() - 4, width() + 46, list->height());
    for (const Skole &s : std::as_const(skoler)) {
        if (!SkoleFilterRecord(s, text()))
            continue;
        auto *item =
            new QListWidgetItem(s.SKOLEKODE + " - " + s.SKOLENAVN + " - " + s.KOMMUNE_NAVN);
        item->setData(Qt::UserRole, s.ID);
        list->addItem(item);
    }
    const int n = list->count();
    const int itemHeight = n > 0 ? list->sizeHintForRow(0) : fontMetrics().height();
    // Room for at most ten rows plus half a row: with rows 20 pixels high, 3 hits give 70 pixels
    // and 25 hits give 210.
    list->resize(list->width(), std::min(n, 10) * itemHeight + itemHeight / 2);
    // Without focus in the edit or the list, a text set from code does not pop the list up.
    if (n > 0 && (hasFocus() || list->hasFocus())) {
        list->show();
        list->raise();
    }
}

void TRvSkoleVaelger::TextChanged(const QString &text)
{
    ShowSkoleListe();
    if (text.trimmed().isEmpty()) {
        list->hide();
        // A text of blanks ends here too: the choice is cleared, and the setText inside it empties
        // the edit. Other edits of the text leave the chosen id as it was.
        if (!settingId)
            SetValgtSkoleId(0);
    }
}

void TRvSkoleVaelger::ReturnToEdit()
{
    list->hide();
    setFocus();
    end(false);
}

void TRvSkoleVaelger::TakeItem(QListWidgetItem *item)
{
    if (!item)
        return;
    // Read before SetValgtSkoleId, whose setText makes ShowSkoleListe clear the list and delete
    // this item.
    const int id = item->data(Qt::UserRole).toInt();
    list->hide();
    SetValgtSkoleId(id);
    ReturnToEdit();
}

void TRvSkoleVaelger::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // The key stops here; passed on, it could close a dialog around the picker.
        list->hide();
        return;
    }
    if (event->key() == Qt::Key_Down && !text().isEmpty()) {
        ShowSkoleListe();
        if (list->count() > 0) {
            list->show();
            list->setCurrentRow(0);
            list->setFocus();
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool TRvSkoleVaelger::event(QEvent *event)
{
    // ShowSkoleListe places the list by the edit's own x() and y(), which holds only while both
    // have the same parent, so the list follows when the edit is moved to another one.
    if (event->type() == QEvent::ParentChange && list->parentWidget() != parentWidget()) {
        list->setParent(parentWidget());
        list->hide();
    }
    return QLineEdit::event(event);
}

bool TRvSkoleVaelger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Up:
            // Up on the first row leaves the list and goes back to the edit; on other rows the
            // list handles the key itself.
            if (list->currentRow() == 0 && list->currentItem() &&
                list->currentItem()->isSelected()) {
                list->clearSelection();
                ReturnToEdit();
                return true;
            }
            break;
        case Qt::Key_Escape:
            ReturnToEdit();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const QList<QListWidgetItem *> chosen = list->selectedItems();
            // With nothing selected TakeItem does nothing, but the key is still consumed.
            TakeItem(chosen.isEmpty() ? nullptr : chosen.first());
            return true;
        }
        default:
            break;
        }
    }
    // The press has already selected the row, so the release only has to take it.
    if (watched == list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QList<QListWidgetItem *> chosen = list->selectedItems();
        if (!chosen.isEmpty()) {
            TakeItem(chosen.first());
            return true;
        }
    }
    return QLineEdit::eventFilter(watched, event);
}
