#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace grid {

// The record navigator: first, previous, next and last buttons and the
// information panel "Record N of M" for the focused row among the shown rows.
class NavigatorBar : public QWidget {
    Q_OBJECT
public:
    explicit NavigatorBar(QWidget* parent = nullptr);

    // `row` is the focused shown row (-1: none), `count` the shown rows; the
    // buttons follow them. The information panel says record `record` + 1 of
    // `records` (the data rows, whatever group lines are shown among them);
    // without those, the shown row of the shown rows.
    void setPosition(int row, int count);
    void setPosition(int row, int count, int record, int records);
    // Rows the view leaves out by a rule of the owner's, said after the
    // count: "Record 3 of 40 (12 hidden)"; 0 says nothing.
    void setHiddenCount(int hidden);
    // A text shown in the information panel in place of the position while
    // the rows are being read; clearProgress() brings the position back.
    void showProgress(const QString& text);
    void clearProgress();
    QString infoText() const;
    // A remark shown after the position, e.g. that the rows answer an earlier
    // question than the window now asks; empty hides it.
    void setNote(const QString& note);
    QString noteText() const;
    QToolButton* firstButton() const { return first_; }
    QToolButton* priorButton() const { return prior_; }
    QToolButton* nextButton() const { return next_; }
    QToolButton* lastButton() const { return last_; }

signals:
    void firstClicked();
    void priorClicked();
    void nextClicked();
    void lastClicked();

private:
    QToolButton* first_;
    QToolButton* prior_;
    QToolButton* next_;
    QToolButton* last_;
    QLabel* info_;
    QLabel* note_;
    int row_ = -1;
    int count_ = 0;
    int record_ = -1;
    int records_ = 0;
    int hidden_ = 0;
    bool progress_ = false;
};

} // namespace grid
