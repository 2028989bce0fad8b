#pragma once
// The grids of the main window: a table whose rows are filled when first drawn, drawn in the
// colours of the settings, copied to the clipboard as tab-separated text.
#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "kv5_settings.h"

class TGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using TFill = std::function<QStringList(int row)>;
    explicit TGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Rows given whole.
    void SetRows(const QStringList& titles, const QList<QStringList>& rows);
    // rowCount rows, each filled by fill when it is first asked for.
    void SetLazyRows(const QStringList& titles, int rowCount, TFill fill);
    void Clear();
    void SetPictures(const QHash<QString, QPixmap>* pictures) { pictures_ = pictures; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // The cells of a row (filled if needed).
    QStringList Row(int row) const;
    const QStringList& Titles() const { return titles_; }
    bool Filled(int row) const { return cache_.contains(row); }

private:
    QStringList titles_;
    int rowCount_ = 0;
    TFill fill_;
    mutable QHash<int, QStringList> cache_;
    const QHash<QString, QPixmap>* pictures_ = nullptr;
};

class TGridDelegate : public QStyledItemDelegate {
public:
    TGridDelegate(QTableView* view, const TGridColors* colors)
        : QStyledItemDelegate(view), view_(view), colors_(colors) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSet<int> boldColumns;
    int pictureColumn = -1;  // column whose type letter shows a picture

private:
    QTableView* view_;
    const TGridColors* colors_;
};

class TKvGrid : public QTableView {
    Q_OBJECT
public:
    TKvGrid(const TGridColors* colors, bool titleRow, QWidget* parent = nullptr);
    TGridModel* Model() const { return model_; }
    TGridDelegate* Delegate() const { return delegate_; }
    // Applies the colours of the settings (background, title row).
    void ApplyColors();
    // Every cell followed by a tab, every row ended by CR; the title row first when shown.
    QString CopyText() const;
    void CopyToClipboard() const;
    int SelectedRow() const;

private:
    TGridModel* model_;
    TGridDelegate* delegate_;
    const TGridColors* colors_;
    bool titleRow_;
};
