/*
 * Presents a data set's records as a read-only Qt table without splitting them all in advance.
 * fill walks the text once and keeps it along with each record line's start offset; fieldsOf cuts
 * and decodes one line on demand and caches the fields of the last row asked for. Headers and
 * column widths come from the table layout through headerData, and the model reports at least one
 * row.
 */
#include "datasets/DataSetTableModel.h"

#include "datasets/RecordWalk.h"
#include "platform/Ansi.h"

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetTableModel::clear() {
    beginResetModel();
    m_headers.clear();
    m_text.clear();
    // Swapping with an empty vector frees the offsets' memory, which clear would keep.
    std::vector<qsizetype>().swap(m_lineStarts);
    m_cachedRow = -1;
    m_cachedFields.clear();
    endResetModel();
}

bool DataSetTableModel::fill(const QByteArray& mvals, const TableConfig& config) {
    const int n = config.count();
    if (n <= 0)
        return false;

    // Only the line offsets are kept; the walk decides where records start and end, so the grid
    // shows exactly the records that the file, the worksheet and the printout see.
    std::vector<qsizetype> starts;
    // The walk runs before the reset, so the view keeps its old content until the offsets are
    // ready.
    const bool walked = WalkRecordLines(mvals, n, true, [&](int, qsizetype start, qsizetype) {
        starts.push_back(start);
        return true;
    });

    beginResetModel();
    m_columns = n;
    m_headers = config.headers;
    m_widths = config.widths;
    m_cachedRow = -1;
    m_cachedFields.clear();
    if (walked) {
        m_text = mvals;
        m_lineStarts = std::move(starts);
    } else {
        m_text.clear();
        std::vector<qsizetype>().swap(m_lineStarts);
    }
    // An empty data set still has one row; cellText finds no record for it, so its cells are
    // empty.
    m_rows = qMax(1, int(m_lineStarts.size()));
    endResetModel();
    return walked;
}

QString DataSetTableModel::shownText(QByteArrayView field) {
    const bool cut = field.size() > MaxShownCharacters;
    if (cut)
        field = field.first(MaxShownCharacters);
    QString text = Ansi::decode(QByteArray::fromRawData(field.data(), field.size()));
    if (cut)
        text += QChar(0x2026); // the ellipsis
    return text;
}

const QStringList& DataSetTableModel::fieldsOf(int row) const {
    // A view asks for the columns of a row in turn, so one cached row saves repeated splitting. A
    // line whose end is not found yields an empty list, so its cells are empty.
    if (row != m_cachedRow) {
        const qsizetype start = m_lineStarts[size_t(row)];
        const qsizetype end = RecordLineEnd(m_text, start);
        m_cachedFields.clear();
        if (end >= 0) {
            RecordFields fields;
            SplitRecordLine(QByteArrayView(m_text).sliced(start, end - start), m_columns, fields);
            m_cachedFields.reserve(m_columns);
            for (int i = 0; i < m_columns; ++i)
                m_cachedFields.append(shownText(fields[size_t(i)]));
        }
        m_cachedRow = row;
    }
    return m_cachedFields;
}

QString DataSetTableModel::cellText(int gridRow, int column) const {
    if (column < 0 || column >= m_columns || gridRow < 0 || gridRow > m_rows)
        return {};
    // Grid row 0 holds the headers and grid row r the record r - 1; data adds one because the view
    // takes headers from headerData.
    if (gridRow == 0)
        return m_headers.value(column);
    const int record = gridRow - 1;
    if (record >= recordCount())
        return {};
    return fieldsOf(record).value(column);
}

int DataSetTableModel::columnWidthTwips(int column) const {
    return m_widths.value(column, 0);
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cellText(index.row() + 1, index.column());
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return {};
    if (role == Qt::DisplayRole)
        return m_headers.value(section);
    if (role == WidthTwipsRole)
        return columnWidthTwips(section);
    return {};
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    // Shown only: nothing to select, nothing to edit.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
