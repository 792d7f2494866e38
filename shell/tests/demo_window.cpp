/*
 * Shows the rows of TDEMOELEV that are not marked as deleted in a grid, with a summed footer, a
 * button row and a status bar. The constructor does all the work: rows go from the data set
 * through the model to the grid, and the widgets are laid out last. The query is opened while the
 * window is being built, so CreateTable must have run on the same database first.
 */
#include "demo_window.h"

#include "core/user/bruger.h"
#include "shell/grid/grid_view.h"
#include "tests/support/test_database.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TfrmDemo::TfrmDemo(QWidget *Owner, db::Database &Database, db::Transaction &Transaction)
    : TBaseForm(Owner)
    , dsElever(&Database, &Transaction)
    , mdElever(&dsElever)
{
    setObjectName("frmDemo");
    setWindowTitle("Elever");
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(640, 380);

    // ID is fetched although the grid hides it, because it is the grid's key field.
    dsElever.setSelectSQL("SELECT ID, NAVN, CPRNR, KLASSE, INDMELDT, BETALT FROM TDEMOELEV "
                          "WHERE DELETED = 0 ORDER BY ID");
    dsElever.open();

    auto *title = new QLabel("Elever på skolen", this);
    title->setObjectName("lblTitel");
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title->setFont(bold);

    cxgElever = new grid::GridView(this);
    cxgElever->setObjectName("cxgElever");
    cxgElever->setSourceModel(&mdElever);
    // The false in the ID column hides it. BETALT is summed in the footer: the five rows of
    // CreateTable give 1250.00 + 980.50 + 0 + 1500.00 + 725.25 = 4455.75.
    cxgElever->setColumns({{"ID", "", "", false},
                           {"NAVN", "Navn", "", true, 170},
                           {"CPRNR", "CPR-nr.", "", true, 100},
                           {"KLASSE", "Klasse", "", true, 70},
                           {"INDMELDT", "Indmeldt", "", true, 90},
                           {"BETALT", "Betalt", "", true, 90, grid::Summary::Sum}});
    cxgElever->setKeyField("ID");
    cxgElever->setCprField("CPRNR");
    cxgElever->setMultiSelect(true);
    cxgElever->setFooterVisible(true);
    cxgElever->horizontalHeader()->setStretchLastSection(true);

    btnNy = new QPushButton("&Ny elev", this);
    btnNy->setObjectName("btnNy");
    btnLuk = new QPushButton("&Luk", this);
    btnLuk->setObjectName("btnLuk");
    connect(btnLuk, &QPushButton::clicked, this, &QDialog::accept);

    sbStatus = new QStatusBar(this);
    sbStatus->setObjectName("sbStatus");
    sbStatus->setSizeGripEnabled(false);
    TBruger &user = Bruger();
    // Both texts are read once, here; a later change of school year or work date does not reach an
    // open window.
    lblSkoleaar = new QLabel(QStringLiteral("Skoleår %1").arg(user.GetSkoleaarTekst()), sbStatus);
    lblArbejdsdato = new QLabel(
        QStringLiteral("Arbejdsdato %1").arg(user.Arbejdsdato.toString("dd-MM-yyyy")), sbStatus);
    sbStatus->addWidget(lblSkoleaar);
    // A permanent widget stays visible while the status bar shows a temporary message; the label
    // added with addWidget is covered by it.
    sbStatus->addPermanentWidget(lblArbejdsdato);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNy);
    buttons->addStretch();
    buttons->addWidget(btnLuk);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 6);
    body->addWidget(title);
    body->addWidget(cxgElever, 1);
    body->addLayout(buttons);
    // The outer layout has no margins, so the status bar reaches the window's edges while the body
    // keeps its own.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(body, 1);
    layout->addWidget(sbStatus);
}

TfrmDemo::~TfrmDemo() = default;

void TfrmDemo::CreateTable(tests::TestDatabase &Base)
{
    // DELETED defaults to 0, so rows inserted without naming it pass the window's WHERE clause.
    Base.exec("CREATE TABLE TDEMOELEV (ID INTEGER NOT NULL PRIMARY KEY, NAVN VARCHAR(60), "
              "CPRNR VARCHAR(11), KLASSE VARCHAR(10), INDMELDT DATE, BETALT NUMERIC(18,2), "
              "DELETED SMALLINT DEFAULT 0 NOT NULL)");
    const char *rows[] = {
        "1, 'Ida Holm', '1203150124', '4A', '2019-08-12', 1250.00",
        "2, 'Bo Madsen', '0511140131', '5A', '2018-08-13', 980.50",
        "3, 'Åse Lund', '2807150146', '4B', '2019-08-12', 0",
        "4, 'Karl Nielsen', '0102130157', '6A', '2017-08-14', 1500.00",
        "5, 'Sofie Bak', '1709140168', '5B', '2018-08-13', 725.25",
    };
    for (const char *r : rows)
        Base.exec(QStringLiteral("INSERT INTO TDEMOELEV (ID, NAVN, CPRNR, KLASSE, INDMELDT, "
                                 "BETALT) VALUES (%1)")
                      .arg(QString::fromUtf8(r)));
}
