/*
 * TGridModel keeps the titles and a cache of rows: SetRows fills the cache at once, while
 * SetLazyRows keeps a fill function that Row calls the first time a row is asked for, then caches
 * the result. TGridDelegate paints every cell itself, with selection colours first and otherwise
 * alternating odd and even colours, a picture in the picture column and bold text in the listed
 * columns. TKvGrid joins the model and delegate in a read-only view with single-row selection and
 * turns the rows into tab-separated clipboard text. The colours are read through a stored pointer
 * on every paint, so they must outlive the grid.
 */
#include "kv5_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPainter>

#include "kv5_global.h"

void TGridModel::SetRows(const QStringList& titles, const QList<QStringList>& rows) {
    beginResetModel();
    titles_ = titles;
    rowCount_ = int(rows.size());
    // Clearing the fill function means Row only returns the given lists; rowCount_ equals the list
    // size, so every row is already cached.
    fill_ = nullptr;
    cache_.clear();
    for (int i = 0; i < rows.size(); ++i) cache_.insert(i, rows[i]);
    endResetModel();
}

void TGridModel::SetLazyRows(const QStringList& titles, int rowCount, TFill fill) {
    beginResetModel();
    titles_ = titles;
    rowCount_ = rowCount;
    fill_ = std::move(fill);
    // Rows cached from the previous fill are dropped inside the reset, so views never show them
    // under the new fill.
    cache_.clear();
    endResetModel();
}

void TGridModel::Clear() { SetRows({}, {}); }

int TGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }
int TGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles_.size());
}

QStringList TGridModel::Row(int row) const {
    if (row < 0 || row >= rowCount_) return {};
    auto it = cache_.find(row);
    // A const lookup can fill the cache because cache_ is mutable; fill_ runs at most once per row
    // until the next reset, and without a fill function the empty list is cached.
    if (it == cache_.end()) it = cache_.insert(row, fill_ ? fill_(row) : QStringList());
    return it.value();
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // Columns past the end of a short row give an empty value through QStringList::value.
    if (role == Qt::DisplayRole) return Row(index.row()).value(index.column());
    if (role == Qt::DecorationRole && pictures_) {
        // The cell text is the key into the picture table, so a type letter shows its picture only
        // when the table holds one.
        const QString key = Row(index.row()).value(index.column());
        if (pictures_->contains(key)) return pictures_->value(key);
    }
    return {};
}

QVariant TGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) return titles_.value(section);
    return QAbstractTableModel::headerData(section, o, role);
}

// ---------------------------------------------------------------------------------------------

void TGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Selection is checked per row, so the whole row takes the selection colours, not just the
    // clicked cell.
    const bool selected = view_->selectionModel() && view_->selectionModel()->isRowSelected(index.row(), {});
    // Rows count from 1 below the title row: odd rows take the odd colours.
    const bool odd = (index.row() + 1) % 2 == 1;
    QColor bg, fg;
    if (selected) {
        bg = kv5::WinColor(colors_->selectbg);
        fg = kv5::WinColor(colors_->selectfg);
    } else if (odd) {
        bg = kv5::WinColor(colors_->oddbg);
        fg = kv5::WinColor(colors_->oddfg);
    } else {
        bg = kv5::WinColor(colors_->evenbg);
        fg = kv5::WinColor(colors_->evenfg);
    }
    p->save();
    p->fillRect(option.rect, bg);
    const QRect r = option.rect.adjusted(1, 1, -1, -1);
    const QString text = index.data(Qt::DisplayRole).toString();
    // A picture-column cell without a pixmap falls back to its text, for example a letter missing
    // from the picture table.
    if (index.column() == pictureColumn) {
        const QVariant pic = index.data(Qt::DecorationRole);
        if (pic.canConvert<QPixmap>()) {
            const QPixmap pm = pic.value<QPixmap>();
            p->drawPixmap(r.topLeft(), pm);
        } else {
            p->setPen(fg);
            p->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        }
    } else {
        QFont font = option.font;
        font.setBold(boldColumns.contains(index.column()));
        p->setFont(font);
        p->setPen(fg);
        p->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
    // The gray right edge stands in for the grid lines turned off in the constructor.
    p->setPen(Qt::gray);
    p->drawLine(option.rect.topRight(), option.rect.bottomRight());
    p->restore();
}

QSize TGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QFont font = option.font;
    font.setBold(boldColumns.contains(index.column()));
    const QFontMetrics fm(font);
    // The width leaves out the one-pixel margin that paint keeps on each side: a column 100 wide
    // wraps text at 98.
    const int width = view_->columnWidth(index.column()) - 2;
    // qMax keeps the rectangle at least one pixel wide for zero-width columns, and the large
    // height lets the text wrap in full before it is measured.
    const QRect needed = fm.boundingRect(QRect(0, 0, qMax(width, 1), 100000),
                                         Qt::AlignLeft | Qt::TextWordWrap,
                                         index.data(Qt::DisplayRole).toString());
    // A row is at least one line plus four pixels high, even when its cells are empty.
    return {width + 2, qMax(needed.height() + 2, fm.height() + 4)};
}

// ---------------------------------------------------------------------------------------------

TKvGrid::TKvGrid(const TGridColors* colors, bool titleRow, QWidget* parent)
    : QTableView(parent), colors_(colors), titleRow_(titleRow) {
    model_ = new TGridModel(this);
    delegate_ = new TGridDelegate(this, colors);
    setModel(model_);
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setVisible(titleRow);
    horizontalHeader()->setHighlightSections(false);
    // Runs last because it reads colors_, which the initializer list has set.
    ApplyColors();
}

void TKvGrid::ApplyColors() {
    const QString bg = kv5::WinColor(colors_->bg).name();
    const QString tbg = kv5::WinColor(colors_->tit1bg).name();
    const QString tfg = kv5::WinColor(colors_->tit1fg).name();
    setStyleSheet(QString("QTableView { background-color: %1; }"
                          "QHeaderView::section { background-color: %2; color: %3; font-weight: bold;"
                          " border: 0px; border-right: 1px solid gray; padding: 1px; }")
                      .arg(bg, tbg, tfg));
    // The delegate reads the colours only while painting, so the viewport is repainted to pick up
    // changed values; the style sheet covers only the background and the title row.
    viewport()->update();
}

QString TKvGrid::CopyText() const {
    QString text;
    if (titleRow_) {
        for (const QString& t : model_->Titles()) text += t + '\t';
        // Rows end in CR alone, not CR LF, and each cell, the last included, is followed by a tab.
        text += '\r';
    }
    for (int r = 0; r < model_->rowCount(); ++r) {
        // Row is called for every row, so copying a lazy grid fills and caches all the rows not
        // yet shown.
        const QStringList row = model_->Row(r);
        for (int c = 0; c < model_->columnCount(); ++c) text += row.value(c) + '\t';
        text += '\r';
    }
    return text;
}

void TKvGrid::CopyToClipboard() const { QApplication::clipboard()->setText(CopyText()); }

int TKvGrid::SelectedRow() const {
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    // With no selected row the current index is used, and -1 when there is neither.
    return rows.isEmpty() ? (currentIndex().isValid() ? currentIndex().row() : -1) : rows.first().row();
}
