#pragma once
// The data-set window's table: the column headers of the data set's layout and one row per record
// of its data-set text. The rows are cut once into an index of line offsets into the text; a row's
// fields are cut and decoded only when the view asks for them, so a data set of 1,000,000 records
// is shown at once and holds no second copy of its text.
#include "meter/MeterModels.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStringList>
#include <vector>

class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // headerData(section, Qt::Horizontal, WidthTwipsRole): the column's width in twips (0: the
    // view's default width, as in the empty grid).
    enum { WidthTwipsRole = Qt::UserRole + 1 };

    // A cell shows at most this many characters of its field, then an ellipsis: a grid column is
    // never wider than a few hundred characters, and a field of megabytes (a damaged file) must
    // not be decoded, measured and drawn whole on every paint. The data set keeps every byte.
    static constexpr int MaxShownCharacters = 256;

    // The empty grid of a new window: 9 columns and 20 grid rows (the header row and 19 rows), all
    // empty.
    explicit DataSetTableModel(QObject* parent = nullptr);

    // Empties every cell text and header; the grid keeps its rows, columns and widths.
    void clear();

    // Lays the grid out for `config` and fills it from the data-set text: the header row, then
    // record k in row k. Without records the grid shows one empty row. False when the layout has no
    // columns (nothing changes), more than 14 columns, or the text is too short to walk (the
    // header row is then shown).
    bool fill(const QByteArray& mvals, const TableConfig& config);

    // Grid coordinates, as the window sees the table: row 0 is the header row. A cell's text is
    // what the grid shows: its field, cut after MaxShownCharacters.
    int gridRows() const { return m_rows + 1; }
    int gridColumns() const { return m_columns; }
    QString cellText(int gridRow, int column) const;
    int columnWidthTwips(int column) const;
    int recordCount() const { return int(m_lineStarts.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static QString shownText(QByteArrayView field);
    const QStringList& fieldsOf(int row) const;

    int m_rows = 19; // rows below the header row
    int m_columns = 9;
    QStringList m_headers;
    QList<int> m_widths;
    QByteArray m_text;
    // Offset of each record line in m_text, in record order.
    std::vector<qsizetype> m_lineStarts;

    // The view asks for a row's cells one after another: keep the last row cut and decoded.
    mutable int m_cachedRow = -1;
    mutable QStringList m_cachedFields;
};
