/*
 * Builds a tab from two sources, the schools of one municipality and its web enrolment settings,
 * and writes edits of both back through one unit of work. The constructor only builds widgets;
 * Show loads the schools and copies the settings into the controls. A grid edit passes through the
 * source's setData to SkoleRowPosted, while a toggled box or a control losing focus leads to
 * KommuneIndstillingerControlExit, and both end in a commit. The filling flag keeps the copying of
 * settings into controls from being taken for a user's edit.
 */
#include "enrolment/skole_indskrivning_indstillinger_tab.h"

#include "core/dataobjects/skole_objects.h"
#include "core/dataobjects/unit_of_work.h"
#include "core/dialogs/dialog_service.h"
#include "core/dm/dm.h"
#include "enrolment/fritidsordning_form.h"
#include "enrolment/indskrivning_indstillinger.h"
#include "enrolment/indskrivning_opsaetning_dialoger.h"
#include "enrolment/skole_indskrivning_spoergsmaal_form.h"
#include "shell/grid/data_object_source.h"
#include "shell/grid/grid_view.h"
#include "shell/modal_runner.h"
#include "shell/shell_actions.h"
#include "util/registry.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One entry per check box. The property is the key in Flags, by which the box is filled and saved,
// and with "chk" in front it is the object name: "VisOenske3" gives chkVisOenske3. A new entry
// therefore needs no other code in this tab.
const struct
{
    const char *property;
    const char *caption;
} indstillingFlag[] = {
    {"Fototilladelser", "Indhent oplysninger om fototilladelse"},
    {"Transporttilladelser", "Indhent oplysninger om transporttilladelse"},
    {"VisOenske3", "Vis 3. prioritetsønske"},
    {"KunForvaltningKanIndskriveElever", "Kun forvaltning kan etablere"},
    {"AfdelingErObligatorisk", "Afdeling er obligatorisk"},
    {"ValideringPaOenske2", "Indhent altid 2. prioritetsønske"},
    {"KommentarVedUdsatSkolestartAktiv", "Indhent begrundelse for udsat skolestart"},
    {"BoernehaveHentOplysTilladt", "Børnehave oplysninger må hentes"},
    {"KontaktPersonTilladt", "Kontaktpersoner tilladt"},
};

// The schools of the grid; the editable columns write through the school's setters.
class SkoleIndstillingSource : public TDataObjectDataSource
{
public:
    SkoleIndstillingSource(grid::GridView *View, bool Editable,
                           TfrSkoleIndskrivningIndstillinger &Tab)
        : TDataObjectDataSource(View, View)
        , editable(Editable)
        , tab(Tab)
    {}
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The base's editable flag is removed first and given back only to the columns named
        // below, so a column added to the grid stays read-only until it is listed here.
        Qt::ItemFlags f = TDataObjectDataSource::flags(index) & ~Qt::ItemIsEditable;
        if (!editable || !index.isValid())
            return f;
        const QString path = Columns().value(index.column());
        auto *skole = dynamic_cast<Skole::TSkole *>(GetList()->value(index.row()));
        // Department wishes can be switched on a main school only; for another school this cell
        // stays locked although its column is an editable one.
        if (path == QLatin1String("AfdelingsoenskerAktiv") && skole && !skole->ErHovedskole)
            return f;
        if (path == QLatin1String("Aktiv") || path == QLatin1String("Distrikt") ||
            path == QLatin1String("SFOoenskerAktiv") ||
            path == QLatin1String("AfdelingsoenskerAktiv") ||
            path == QLatin1String("RullendeSkolestartAktiv"))
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Columns 0 and 1, code and name, are struck out for a school that is not active. This
        // goes by position, so those two must stay first in SetColumns.
        if (role == Qt::FontRole && index.column() <= 1) {
            auto *skole = dynamic_cast<Skole::TSkole *>(GetList()->value(index.row()));
            if (skole && !skole->Aktiv()) {
                QFont font;
                font.setStrikeOut(true);
                return font;
            }
        }
        // The cell hint shows what a narrow text column cuts off.
        if (role == Qt::ToolTipRole) {
            const QString path = Columns().value(index.column());
            if (path != QLatin1String("Navn") && path != QLatin1String("Skolekode") &&
                !path.endsWith(QLatin1String("Navne")))
                return {};
            // Asks this same override for the display text, so a hint on a list column shows the
            // comma-separated form built below. An empty text gives an invalid value and thereby
            // no hint.
            const QString text = data(index, Qt::DisplayRole).toString();
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        if (role == Qt::DisplayRole) {
            const QString path = Columns().value(index.column());
            // The base delivers these lists with one name per line. "Nord\n\n Syd" is split in
            // three, trimmed, freed of the empty part and shown as "Nord, Syd".
            if (path.endsWith(QLatin1String("Navne"))) {
                QStringList parts =
                    TDataObjectDataSource::data(index, role).toString().split(u'\n');
                for (QString &p : parts)
                    p = p.trimmed();
                // A null QString compares equal to an empty one, so this also drops parts that
                // were only blanks.
                parts.removeAll(QString());
                return parts.join(QStringLiteral(", "));
            }
        }
        return TDataObjectDataSource::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The same test as the view uses, repeated because setData can be called without asking
        // flags first.
        if (!(flags(index) & Qt::ItemIsEditable))
            return false;
        if (!TDataObjectDataSource::setData(index, value, role))
            return false;
        // Reached only when the base has accepted the value, so a refused edit causes no commit.
        tab.SkoleRowPosted();
        return true;
    }

private:
    bool editable;
    // Needed for SkoleRowPosted alone; the commit belongs to the tab, not to the source.
    TfrSkoleIndskrivningIndstillinger &tab;
};

} // namespace

// The database, the unit of work and the settings object are kept as plain pointers and not owned,
// so the caller must keep them alive as long as the tab. No school is loaded here; the grid stays
// empty until Show.
TfrSkoleIndskrivningIndstillinger::TfrSkoleIndskrivningIndstillinger(
    QWidget *Owner, db::Database &Database, AUnitOfWork &UnitOfWork,
    TIndskrivningIndstillinger &Indstillinger, int KommuneId, bool MaaRedigere)
    : TZopBaseFrame(Owner)
    , database(&Database)
    , unitOfWork(&UnitOfWork)
    , indstillinger(&Indstillinger)
    , kommuneId(KommuneId)
    , maaRedigere(MaaRedigere)
{
    setObjectName(QStringLiteral("tsIndstillinger"));
    auto *v = new QVBoxLayout(this);
    grdSkoleIndstillinger = new grid::GridView(this);
    grdSkoleIndstillinger->setObjectName(QStringLiteral("grdSkoleIndstillinger"));
    source = new SkoleIndstillingSource(grdSkoleIndstillinger, maaRedigere, *this);
    // The same ten fields in the same order as in setColumns below. Change both lists together,
    // since flags and data look a field up by its column number.
    source->SetColumns({"Skolekode", "Navn", "Aktiv", "Distrikt", "SFOoenskerAktiv",
                        "AfdelingsoenskerAktiv", "RullendeSkolestartAktiv", "SFOer.AlleNavne",
                        "AfdelingerNavne", "SkoleTerminNavne"});
    grdSkoleIndstillinger->setSourceModel(source);
    {
        using grid::Column;
        auto check = [](const char *path, const char *caption) {
            Column c(QString::fromLatin1(path), QString::fromUtf8(caption));
            c.checkBox = true;
            return c;
        };
        Column distrikt(QStringLiteral("Distrikt"), QStringLiteral("Distrikt"));
        distrikt.editable = true;
        grdSkoleIndstillinger->setColumns({
            Column(QStringLiteral("Skolekode"), QStringLiteral("Skolekode")),
            Column(QStringLiteral("Navn"), QStringLiteral("Skolenavn")),
            check("Aktiv", "Aktiv"),
            distrikt,
            check("SFOoenskerAktiv", "SFO ønsker"),
            check("AfdelingsoenskerAktiv", "Afdelings ønsker"),
            check("RullendeSkolestartAktiv", "Rullende skolestart"),
            Column(QStringLiteral("SFOer.AlleNavne"), QStringLiteral("SFOer")),
            Column(QStringLiteral("AfdelingerNavne"), QStringLiteral("Afdelinger")),
            Column(QStringLiteral("SkoleTerminNavne"),
                   QStringLiteral("Rullende skolestart - Terminer")),
        });
    }
    grdSkoleIndstillinger->horizontalHeader()->setFixedHeight(34);
    // A second lock beside the source's flags: the view starts no editor of its own accord either.
    if (!maaRedigere)
        grdSkoleIndstillinger->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grdSkoleIndstillinger, 1);

    auto *bottom = new QHBoxLayout;
    gbWeb = new QGroupBox(QStringLiteral("Indstillinger for webindberetning"), this);
    gbWeb->setObjectName(QStringLiteral("gbWebindberetning"));
    auto *wg = new QGridLayout(gbWeb);
    wg->addWidget(new QLabel(QString::fromUtf8("Webindberetning åben:")), 0, 0);
    wg->addWidget(new QLabel(QStringLiteral("Fra")), 0, 1);
    deWebFra = new QDateTimeEdit(gbWeb);
    deWebFra->setObjectName(QStringLiteral("deWebFra"));
    wg->addWidget(deWebFra, 0, 2);
    wg->addWidget(new QLabel(QStringLiteral("Til")), 0, 3);
    deWebTil = new QDateTimeEdit(gbWeb);
    deWebTil->setObjectName(QStringLiteral("deWebTil"));
    wg->addWidget(deWebTil, 0, 4);
    for (QDateTimeEdit *e : {deWebFra, deWebTil}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy hh:mm"));
        // A date-time editor cannot be empty, so its minimum stands for a null value.
        // fillFromSettings puts it in for null, and KommuneIndstillingerControlExit turns it back
        // into null.
        e->setMinimumDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        // A single blank and not an empty string, since Qt takes an empty special text to mean
        // that there is none and would show the date itself.
        e->setSpecialValueText(QStringLiteral(" ")); // the minimum is "no date"
        // The two date editors have no signal connected, so the focus loss caught by eventFilter
        // is the one thing that saves them.
        e->installEventFilter(this);
    }
    int row = 1;
    for (const auto &f : indstillingFlag) {
        auto *box = new QCheckBox(QString::fromUtf8(f.caption), gbWeb);
        box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(f.property));
        box->installEventFilter(this);
        // A box is saved as soon as it is toggled, without waiting for the focus to leave. The
        // signal also comes from setChecked in fillFromSettings, hence the test.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!filling)
                dialogs::showErrorsOf([this] { KommuneIndstillingerControlExit(); });
        });
        wg->addWidget(box, row++, 0, 1, 5);
        Flags.insert(QString::fromLatin1(f.property), box);
    }
    bottom->addWidget(gbWeb);

    auto *side = new QVBoxLayout;
    auto *links = new QGroupBox(QStringLiteral("Links til web"), this);
    auto *lg = new QGridLayout(links);
    const struct
    {
        const char *name, *caption;
    } linkNames[] = {{"lnkIndskrivningsformular", "Indskrivnignsformular:"},
                     {"lnkDemoformular", "Demoformular:"},
                     {"lnkInternDemoformular", "Intern Demoformular:"}};
    row = 0;
    for (const auto &l : linkNames) {
        auto *caption = new QLabel(QString::fromUtf8(l.caption), links);
        auto *link = new QLabel(links);
        link->setObjectName(QString::fromLatin1(l.name));
        const QString name = link->objectName();
        // The "#" only makes the text clickable; the click hands the name to OpenLink, which works
        // out the address anew. The address comes from the registry and is escaped so that
        // characters such as & or < are not read as markup.
        link->setText(
            QStringLiteral("<a href=\"#\">%1</a>").arg(LinkAddress(name).toHtmlEscaped()));
        link->setTextFormat(Qt::RichText);
        connect(link, &QLabel::linkActivated, this, [this, name] { OpenLink(name); });
        lg->addWidget(caption, row, 0);
        lg->addWidget(link, row, 1);
        Links.insert(name, link);
        // Outside a test environment the internal link is hidden but still created, so Links has
        // the same three keys everywhere.
        if (name == QLatin1String("lnkInternDemoformular") && !DM().IsTestEnvironment) {
            caption->hide();
            link->hide();
        }
        ++row;
    }
    side->addWidget(links);
    auto *buttons = new QHBoxLayout;
    // kunForvaltning marks the buttons that need maaRedigere. The questions button is open to
    // others as well, because its dialog decides for itself who may edit.
    const struct
    {
        const char *name, *caption;
        void (TfrSkoleIndskrivningIndstillinger::*handler)();
        bool kunForvaltning;
    } knapper[] = {
        {"btnSFOer", "SFOer...", &TfrSkoleIndskrivningIndstillinger::VisSFOer, true},
        {"btnTerminer", "Terminer...", &TfrSkoleIndskrivningIndstillinger::VisTerminer, true},
        {"btnBornehaver", "Børnehaver...", &TfrSkoleIndskrivningIndstillinger::VisBornehaver, true},
        {"btnTekster", "Tekster...", &TfrSkoleIndskrivningIndstillinger::VisTekster, true},
        {"btnSpoergsmaal", "Spørgsmål...", &TfrSkoleIndskrivningIndstillinger::VisSpoergsmaal,
         false},
    };
    for (const auto &k : knapper) {
        auto *button = new QPushButton(QString::fromUtf8(k.caption), this);
        button->setObjectName(QString::fromLatin1(k.name));
        // With maaRedigere false, "SFOer..." is disabled and "Spørgsmål..." stays enabled. An
        // entry without a handler would give a disabled button.
        button->setEnabled(k.handler && (maaRedigere || !k.kunForvaltning));
        if (k.handler)
            connect(button, &QPushButton::clicked, this,
                    [this, h = k.handler] { dialogs::showErrorsOf([this, h] { (this->*h)(); }); });
        buttons->addWidget(button);
        Knapper.insert(button->objectName(), button);
    }
    side->addLayout(buttons);
    side->addStretch();
    bottom->addLayout(side);
    v->addLayout(bottom);
}

TfrSkoleIndskrivningIndstillinger::~TfrSkoleIndskrivningIndstillinger() = default;

// Reads the registry on each call, so a changed host counts from the next click although the label
// keeps its old text. A missing host gives an empty string. For kommuneId 101 the demo address is
// the host followed by "/Demo/101/Webindskrivning"; a name other than the two tested gets the
// ordinary form's address.
QString TfrSkoleIndskrivningIndstillinger::LinkAddress(const QString &Name) const
{
    const std::unique_ptr<QSettings> reg = util::openZopRegistry();
    if (Name == QLatin1String("lnkInternDemoformular")) {
        const QString host = reg->value(QStringLiteral("IndskrivningInternDemoHost")).toString();
        return host.isEmpty() ? QString() : host + QStringLiteral("/login");
    }
    const QString host = reg->value(QStringLiteral("IndskrivningWebHost")).toString();
    if (host.isEmpty())
        return {};
    if (Name == QLatin1String("lnkDemoformular"))
        return host + QStringLiteral("/Demo/") + QString::number(kommuneId) +
               QStringLiteral("/Webindskrivning");
    return host + QStringLiteral("/Webindskrivning");
}

void TfrSkoleIndskrivningIndstillinger::OpenLink(const QString &Name)
{
    // Strict mode refuses a malformed address instead of repairing it. A host stored without a
    // scheme, say "intern", gives "intern/Webindskrivning", which has neither scheme nor host and
    // ends in the message, as does an empty address.
    const QUrl url(LinkAddress(Name), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Dialogs().showMessage(QStringLiteral("Adressen er ikke en gyldig webadresse (http eller "
                                             "https)."),
                              QStringLiteral("Links til web"), dialogs::MessageKind::Error);
        return;
    }
    Shell().openUrl(url.toString());
}

void TfrSkoleIndskrivningIndstillinger::Show()
{
    if (shown)
        return;
    shown = true;
    // The schools are loaded through the tab's own unit of work, the one that SkoleRowPosted
    // commits.
    TSkolePopulator populator(*database, *unitOfWork);
    skoler = populator.LoadByAdminKommune(kommuneId);
    // objekter repeats skoler in the same order, as the base type that the source takes.
    // VisTerminer relies on this when it uses a source row as an index into skoler.
    objekter.clear();
    for (Skole::TSkole *s : skoler)
        objekter << s;
    source->SetList(&objekter);
    grdSkoleIndstillinger->sortByField(QStringLiteral("Navn"));
    fillFromSettings();
    // Disabling the group also disables the dates and boxes in it, as they are its children.
    gbWeb->setEnabled(maaRedigere);
}

void TfrSkoleIndskrivningIndstillinger::fillFromSettings()
{
    // Stays set until every control is filled. A return before it is cleared would stop the web
    // settings from being saved for the rest of the tab's life.
    filling = true;
    auto put = [](QDateTimeEdit *e, const QVariant &v) {
        // A null value, or one that does not convert to a valid date and time, is shown as the
        // minimum, that is as blank.
        e->setDateTime(v.isNull() || !v.toDateTime().isValid() ? e->minimumDateTime()
                                                               : v.toDateTime());
    };
    put(deWebFra, indstillinger->WebAabenFra());
    put(deWebTil, indstillinger->WebAabenTil());
    for (auto it = Flags.cbegin(); it != Flags.cend(); ++it)
        it.value()->setChecked(indstillinger->Flag(it.key()));
    filling = false;
}

void TfrSkoleIndskrivningIndstillinger::KommuneIndstillingerControlExit()
{
    // During filling some boxes still have their old state, and a save would write that over the
    // settings.
    if (!maaRedigere || filling)
        return;
    auto get = [](QDateTimeEdit *e) {
        // 30.12.1899 00:00 is stored as null, any later time as itself.
        return e->dateTime() <= e->minimumDateTime() ? QVariant() : QVariant(e->dateTime());
    };
    indstillinger->SetWebAabenFra(get(deWebFra));
    indstillinger->SetWebAabenTil(get(deWebTil));
    // All the controls are written, not just the one that was left, so the settings object always
    // matches the whole group before the commit.
    for (auto it = Flags.cbegin(); it != Flags.cend(); ++it)
        indstillinger->SetFlag(it.key(), it.value()->isChecked());
    unitOfWork->Commit();
}

void TfrSkoleIndskrivningIndstillinger::SkoleRowPosted()
{
    if (maaRedigere)
        unitOfWork->Commit();
}

void TfrSkoleIndskrivningIndstillinger::VisSFOer()
{
    ShowKommunaleSFOer(this, kommuneId);
}

void TfrSkoleIndskrivningIndstillinger::VisTerminer()
{
    // Makes sure that skoler is loaded before it is handed on; after the first call this does
    // nothing.
    Show();
    const int row = grdSkoleIndstillinger->currentSourceRow();
    TfrmIndskrivningTerminer dialog(this);
    // Without a current row the dialog gets a null school instead of an index outside the list.
    dialog.VisTerminer(skoler, row >= 0 ? skoler.value(row) : nullptr);
    // The list is the same one, set again so that the grid takes up terms changed in the dialog.
    source->SetList(&objekter);
}

void TfrSkoleIndskrivningIndstillinger::VisBornehaver()
{
    // A unit of work of the dialog's own: what it does not commit is dropped with it.
    TUnitOfWork bornehaver(*database);
    // Declared after the unit of work and so destroyed before it; the dialog never outlives what
    // it works on.
    TfrmIndskrivningBornehaver dialog(this);
    dialog.VisBornehaver(*database, bornehaver, kommuneId);
}

void TfrSkoleIndskrivningIndstillinger::VisTekster()
{
    TfrmSkoleIndskrivningTekster dialog(this, *indstillinger);
    shell::runModal(dialog);
    // The dialog is given the settings object but no unit of work, so its changes are written
    // here, once it has closed.
    unitOfWork->Commit();
}

void TfrSkoleIndskrivningIndstillinger::VisSpoergsmaal()
{
    // Needs no commit afterwards: the dialog gets the database and saves in a transaction of its
    // own.
    TfrmSkoleIndskrivningSpoergsmaal dialog(this, kommuneId, *database);
    shell::runModal(dialog);
}

bool TfrSkoleIndskrivningIndstillinger::eventFilter(QObject *Watched, QEvent *Event)
{
    // Focus is also lost when another window becomes active, so that saves too.
    if (Event->type() == QEvent::FocusOut)
        dialogs::showErrorsOf([this] { KommuneIndstillingerControlExit(); });
    // The event is passed on, because the control itself must also learn that it lost the focus.
    return TZopBaseFrame::eventFilter(Watched, Event);
}
