#pragma once
// The Settings window's navigation column: one button per page in the column's own
// order, and below them the ATI panels.

#include <QFrame>

#include <array>
#include <cstdint>
#include <functional>

class QPushButton;
class QRadioButton;

class TSettingsNavigation : public QFrame {
    Q_OBJECT
public:
    static constexpr uint32_t PageCount = 14;

    TSettingsNavigation(const std::array<const char *, PageCount> &captions,
                        const std::array<const char *, PageCount> &names, QWidget *parent = nullptr);

    QPushButton *Button(uint32_t page) const { return FButtons[page]; }
    // Marks the page's button as the one shown.
    void MarkPage(uint32_t page);

    // The plain update panel, or the ATI error panel after an automatic ATI.
    void ShowAtiError(bool on);
    bool AtiErrorShown() const;

    // "Update all settings" chosen in the (hidden) "After Auto ATI" panel.
    QRadioButton *AfterAtiUpdateRadio;

    std::function<void(uint32_t page)> OnPageClick;
    // Either "Update all settings from Device" button.
    std::function<void()> OnUpdateAll;

private:
    QWidget *BuildAtiPanels();

    std::array<QPushButton *, PageCount> FButtons{};
    QWidget *FUpdatePanel;
    QWidget *FAtiErrorPanel;
};
