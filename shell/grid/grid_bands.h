#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <utility>

namespace grid {

class GridView;

// A caption over a run of the grid's columns (the month of a month grid); a shaded band is
// drawn darker.
struct Band
{
    QString caption;
    QStringList fields;
    bool shaded = false;
};

// The row of band captions above a grid's column headers: each band spans the visible columns of
// its fields as the grid shows them now, following resizing, moving and scrolling.
class BandHeader : public QWidget
{
    Q_OBJECT

public:
    BandHeader(GridView *grid, const QList<Band> &bands, QWidget *parent = nullptr);

    const QList<Band> &bands() const { return bandList; }
    // The band's extent in the grid's viewport coordinates; empty when none of its columns shows.
    std::pair<int, int> bandExtent(int band) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GridView *view;
    QList<Band> bandList;
};

// Where the band's visible columns lie in the grid's viewport, left and right; {0, 0} when none
// of them shows.
std::pair<int, int> BandExtent(const GridView &grid, const Band &band);

// The column's caption as the exports write it: under a band with a caption "<band> <caption>",
// so that equal captions under different bands (two "Antal elever") stay apart.
QString bandedCaption(const GridView &grid, int column);

// Joins the cells of the field into one cell over each run of rows (in the order shown) whose
// texts are equal; call again after the rows shown changed.
void mergeEqualCells(GridView &grid, const QString &field);

} // namespace grid
