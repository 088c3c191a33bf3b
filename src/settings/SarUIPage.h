#pragma once
// "SAR UI Settings": the SAR UI registers 0x60..0x65 (the page's navigation button is hidden).

#include "settings/SettingsFields.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QPushButton;
class TPairedRow;

class TSarUIPage : public QWidget {
    Q_OBJECT
public:
    explicit TSarUIPage(QWidget *parent = nullptr);
    ~TSarUIPage() override;

    void Fill(TSarUIFields &fields) const;
    void Show(const TSarUIFields &fields);

    // In field order: quick release beta, slow movement beta offset, LTA halt timeout,
    // movement threshold, quick release threshold, filter halt threshold, proximity
    // threshold, quick release halt time.
    std::array<std::unique_ptr<TPairedRow>, 8> Rows;
    QPushButton *ReadAllButton;

    // The SAR UI check.
    std::function<void()> OnChange;
};
