#pragma once
// One rich hover tip: the control it belongs to, title, icon, description and colours.
// Items live in a TToolTipItems collection owned by a TToolTipManager.

#include <QColor>
#include <QIcon>
#include <QMetaObject>
#include <QString>

class QWidget;
class TToolTipItems;

enum class TToolTipIcon {
    ttiNone,
    ttiInformation,
    ttiWarning,
    ttiError,
    ttiInformationLarge,
    ttiWarningLarge,
    ttiErrorLarge,
    ttiCustom
};
using enum TToolTipIcon;

class TToolTipItem {
public:
    // Colour marker meaning "use the manager's default colour".
    static QColor DefaultColorMarker() { return QColor(); }

    explicit TToolTipItem(TToolTipItems *Collection);
    ~TToolTipItem();
    TToolTipItem(const TToolTipItem &) = delete;
    TToolTipItem &operator=(const TToolTipItem &) = delete;

    // Copies control, icon type, custom icon, title, description and both colours.
    void Assign(const TToolTipItem &Source);
    // Registers the control again (after it changed its children, for example).
    void Refresh();
    // "<title> description", "<title>", the description, or the default name.
    QString DisplayName() const;

    QWidget *Control() const { return fControl; }
    // A new control gets the manager's free-notification; an empty title or
    // description is filled from the control's hint text ("short|long").
    void SetControl(QWidget *Value);
    TToolTipIcon IconType() const { return fIconType; }
    void SetIconType(TToolTipIcon Value) { fIconType = Value; }
    QIcon CustomIcon() const { return fCustomIcon; }
    void SetCustomIcon(const QIcon &Value) { fCustomIcon = Value; }
    QString Title() const { return fTitle; }
    void SetTitle(const QString &Value) { fTitle = Value; }
    QString Description() const { return fDescription; }
    void SetDescription(const QString &Value) { fDescription = Value; }
    // Invalid colour = DefaultColorMarker.
    QColor Color() const { return fColor; }
    void SetColor(const QColor &Value) { fColor = Value; }
    QColor TextColor() const { return fTextColor; }
    void SetTextColor(const QColor &Value) { fTextColor = Value; }

    TToolTipItems *Collection() const { return FCollection; }

private:
    void ControlFreed();

    TToolTipItems *FCollection;
    QWidget *fControl = nullptr;
    TToolTipIcon fIconType = ttiNone;
    QIcon fCustomIcon;
    QString fTitle;
    QString fDescription;
    QColor fColor;
    QColor fTextColor;
    QMetaObject::Connection FFreeNotification;
};
