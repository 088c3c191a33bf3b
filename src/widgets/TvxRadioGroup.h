#pragma once
// A radio group whose caption and whose choices carry two separate fonts: a larger bold
// caption over normal-sized choices.

#include <QFont>
#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

class TTvxRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TTvxRadioGroup(QWidget *parent = nullptr);
    TTvxRadioGroup(const QString &Caption, QWidget *parent = nullptr);

    // Font of the caption.
    QFont HeaderFont() const { return FHeaderFont; }
    void SetHeaderFont(const QFont &Value);
    // Font of every choice.
    QFont ItemsFont() const { return FItemsFont; }
    void SetItemsFont(const QFont &Value);

    // The choices; setting them recreates the buttons and selects none.
    QStringList Items() const { return FItems; }
    void SetItems(const QStringList &Value);
    // Index of the checked choice, -1 for none. Setting a different index raises OnClick,
    // as a click would; an index out of range selects none.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    // Choices are laid out column by column in this many columns.
    int Columns() const { return FColumns; }
    void SetColumns(int Value);

    QRadioButton *Button(int Index) const;
    int Count() const { return int(FButtons.size()); }

    // Raised when the checked choice changes (sender = the group).
    std::function<void(QObject *Sender)> OnClick;

private:
    void CreateButtons();
    void ApplyFonts();
    void ButtonToggled(int Index, bool Checked);

    QFont FItemsFont;
    QFont FHeaderFont;
    QStringList FItems;
    int FItemIndex = -1;
    int FColumns = 1;
    bool FUpdating = false;
    std::vector<QRadioButton *> FButtons;
    QButtonGroup *FGroup;
    QGridLayout *FLayout;
};
