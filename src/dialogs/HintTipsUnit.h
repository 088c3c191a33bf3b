#pragma once
// "Hints & Tips": pages through six fixed usage tips and edits whether tips are wanted
// at start (the main window keeps that setting and stores it).

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

class THintTipsForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int HintCount = 6;

    explicit THintTipsForm(QWidget *parent = nullptr);

    // The main window's tips-at-start setting, read when the window is shown and written
    // by "Close".
    std::function<bool()> OnGetShowTips;
    std::function<void(bool ShowTips)> OnSetShowTips;

    int HintIndex() const { return FHintIndex; }
    // Shows tip n (1 … 6).
    void ShowHint(int Index);
    void NextButtonClick();
    void PrevButtonClick();
    void CloseButtonClick();

    QLabel *InfoLabel() const { return FInfoLabel; }
    QLabel *InfoLabel2() const { return FInfoLabel2; }
    QLabel *CounterLabel() const { return FCounterLabel; }
    QCheckBox *NeverShowCheck() const { return FNeverShowCheck; }

    // Escape works as "Close".
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormActivate();
    void NeverShowCheckClick();

    int FHintIndex = 1;
    QPushButton *FNextButton;
    QPushButton *FPrevButton;
    QPushButton *FCloseButton;
    QLabel *FInfoLabel;
    QLabel *FInfoLabel2;
    QLabel *FCounterLabel;
    QCheckBox *FNeverShowCheck;
};

extern THintTipsForm *HintTipsForm;
