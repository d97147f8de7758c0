#include "datasets/DataSetTableModel.h"

#include "datasets/RecordWalk.h"
#include "platform/Ansi.h"

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetTableModel::clear() {
    beginResetModel();
    m_headers.clear();
    m_text.clear();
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
    qsizetype next = 2; // a record line begins after the CR LF that ends the line before it
    const bool walked = WalkRecords(mvals, n, true, [&](int, const RecordBuffer&) {
        starts.push_back(next);
        next = mvals.indexOf("\r\n", next) + 2;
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
    m_rows = qMax(1, int(m_lineStarts.size()));
    endResetModel();
    return walked;
}

const QStringList& DataSetTableModel::fieldsOf(int row) const {
    if (row != m_cachedRow) {
        RecordBuffer rec;
        qsizetype pos = m_lineStarts[size_t(row)];
        m_cachedFields.clear();
        if (ExtractNextRecSet(rec, m_text, pos, m_columns)) {
            m_cachedFields.reserve(m_columns);
            for (int i = 0; i < m_columns; ++i)
                m_cachedFields.append(Ansi::decode(rec[size_t(i)]));
        }
        m_cachedRow = row;
    }
    return m_cachedFields;
}

QString DataSetTableModel::cellText(int gridRow, int column) const {
    if (column < 0 || column >= m_columns || gridRow < 0 || gridRow > m_rows)
        return {};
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
