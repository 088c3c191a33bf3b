#pragma once
// The Settings window's fields as scripts see them: every number field, drop-down, radio
// group and check box of the setup and register pages, by the name the window gives it
// (its caption, or the name a screen reader speaks), with its page, value and range.
// Setting a field changes the control itself, as typing or clicking does, so the
// window's own change tracking makes it pending until Apply.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;
class TSettingsForm;

class TSettingsFieldAccess {
public:
    explicit TSettingsFieldAccess(TSettingsForm &Form);

    // Every field shown (fields of another chip version are hidden and left out), in
    // page order; a name the window gives twice is prefixed with its page ("Page / Name").
    QStringList Names() const;
    // {"name", "page", "value", "pending", "min"/"max" or "choices"}; the field must exist.
    QJsonObject Field(const QString &Name) const;
    // Empty when Value suits the field, else why not.
    QString Check(const QString &Name, const QJsonValue &Value) const;
    // Sets a checked value as the user would.
    void Set(const QString &Name, const QJsonValue &Value);
    bool Has(const QString &Name) const { return FFields.contains(Name); }

    // The values the window shows now count as applied (nothing pending).
    void Snapshot();

private:
    struct TField {
        QWidget *Control = nullptr;
        QWidget *PageWidget = nullptr;
        QString Page;
    };
    void Collect();
    QJsonValue Value(const TField &Field) const;

    TSettingsForm &FForm;
    QMap<QString, TField> FFields;
    QStringList FOrder;
    QMap<QString, QJsonValue> FApplied;
};
