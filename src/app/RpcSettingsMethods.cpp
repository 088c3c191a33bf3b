// The settings and register methods of the scripting interface: the Settings window's
// fields, Apply, the reads from the chip, settings files, the header export, and the
// Engineering page's register access. Each works the window's own controls.

#include "app/RpcService.h"

#include "app/MainUnit.h"
#include "app/ScriptAction.h"
#include "app/SettingsFieldAccess.h"
#include "app/SettingsUnit.h"
#include "settings/EngineeringPage.h"
#include "settings/SettingsBottomBar.h"
#include "settings/SettingsFiles.h"
#include "stream/StreamingController.h"

#include <QAction>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Key of the file argument taken by settings.load, settings.save and header.export, and the key
// under which their file errors carry the path.
const QString PathParam = QStringLiteral("path");

// Builds that file argument as a required string parameter named "path", described by What.
TRpcParam PathArg(const QString &What) { return {PathParam, QStringLiteral("string"), true, What}; }

// The Settings window's own error line, when it shows one.
QString WindowError(const TSettingsForm &Form)
{
    // isVisibleTo is measured against the bottom bar, so the error line counts even while the
    // Settings window itself is hidden; a hidden label gives an empty text.
    const QLabel *label = Form.BottomBar->ErrorLabel;
    return label->isVisibleTo(Form.BottomBar) ? label->text() : QString();
}

// A failure's code: the files' own complaints are file errors, the rest the tool's.
int FailureCode(const TScriptAction &Action)
{
    // Only the first error decides the code: a first error mentioning "file" in any case gives
    // FileError, any other first error or none gives ToolError.
    const QStringList errors = Action.Errors();
    return !errors.isEmpty() && errors.first().contains(QLatin1String("file"), Qt::CaseInsensitive) ? RpcCode::FileError
                                                                                                  : RpcCode::ToolError;
}

} // namespace

// Registers the Settings window's methods with the dispatcher; each handler drives the window's
// own controls, and a throw from a handler is the call's failure.
void TRpcService::AddSettingsMethods()
{
    FDispatcher.AddSync(
        QStringLiteral("settings.get"),
        QStringLiteral("The Settings window's fields by the names it shows them with: value, page, pending, range or choices."),
        {{QStringLiteral("names"), QStringLiteral("array"), false, QStringLiteral("the fields wanted (default: all)")}},
        QStringLiteral("{fields: [{name, page, value, pending, enabled, min, max | choices}], changed}"),
        [this](const QJsonObject &P, quint64) {
            TSettingsFieldAccess &fields = Fields();
            // The field snapshot is retaken only while the window has no unapplied change, so
            // values typed by an earlier settings.set are not folded into it.
            if (!Settings().SettingsChanged())
                fields.Snapshot();
            QStringList names = fields.Names();
            // A given list replaces the default of all fields; the first unknown name fails the
            // whole call with that name as data, and a name given twice is listed twice.
            if (P.contains(QStringLiteral("names"))) {
                names.clear();
                for (const QJsonValue &v : P.value(QStringLiteral("names")).toArray()) {
                    if (!fields.Has(v.toString()))
                        RpcParams::Fail(QStringLiteral("no field '%1' in the Settings window").arg(v.toString()),
                                        QJsonObject{{QStringLiteral("field"), v.toString()}});
                    names << v.toString();
                }
            }
            QJsonArray list;
            for (const QString &name : names)
                list.append(fields.Field(name));
            // "changed" is whether the window holds unapplied changes when the answer is built.
            return QJsonObject{{QStringLiteral("fields"), list}, {QStringLiteral("changed"), Settings().SettingsChanged()}};
        });
    FDispatcher.AddSync(
        QStringLiteral("settings.set"),
        QStringLiteral("Types values into the Settings window's fields; they stay pending until settings.apply. "
                       "Numbers for number fields, the choice's text (or its position) for choices, true/false for boxes."),
        {{QStringLiteral("fields"), QStringLiteral("object"), true, QStringLiteral("{\"Field name\": value, ...}")}},
        QStringLiteral("{pending: [names]}"), [this](const QJsonObject &P, quint64) {
            TSettingsFieldAccess &fields = Fields();
            if (!Settings().SettingsChanged())
                fields.Snapshot();
            // A "fields" value that is not an object becomes an empty object: nothing is typed and
            // the call only reports what is already pending.
            const QJsonObject given = P.value(QStringLiteral("fields")).toObject();
            // Every value is checked before the first is typed: a bad one changes nothing.
            for (auto it = given.begin(); it != given.end(); ++it)
                if (const QString why = fields.Check(it.key(), it.value()); !why.isEmpty())
                    RpcParams::Fail(why, QJsonObject{{QStringLiteral("field"), it.key()}});
            // Made after every check has passed; while it lasts, dialogs raised by the typing are
            // answered by script prompts, and a modal dialog already open refuses the call as
            // busy.
            TScriptAction action(*FMain.MessageBox);
            for (auto it = given.begin(); it != given.end(); ++it)
                fields.Set(it.key(), it.value());
            // Every pending field of the window is listed, not only those given now, so values
            // typed by earlier calls appear too.
            QJsonArray pending;
            for (const QString &name : fields.Names())
                if (fields.Field(name).value(QStringLiteral("pending")).toBool())
                    pending.append(name);
            return QJsonObject{{QStringLiteral("pending"), pending}};
        });
    FDispatcher.AddSync(QStringLiteral("settings.apply"),
                        QStringLiteral("Presses the Settings window's Apply: writes the pending changes to the chip."), {},
                        QStringLiteral("{}"), [this](const QJsonObject &, quint64) {
                            TSettingsForm &form = Settings();
                            // Called before the nothing-pending test, so whatever it refuses is
                            // refused even when there is nothing to apply.
                            RefuseChipWrites();
                            // Nothing pending: the answer is empty and Apply is not pressed.
                            if (!form.SettingsChanged())
                                return QJsonObject();
                            TScriptAction action(*FMain.MessageBox);
                            form.BottomBar->ApplyButton->click();
                            // Success is judged by the window: changes still pending after the
                            // click mean Apply failed. Fail prefers the errors the action
                            // collected, then the window's error line, then the fixed text.
                            if (form.SettingsChanged())
                                action.Fail(RpcCode::ToolError, WindowError(form).isEmpty() ? QStringLiteral("Could not update settings")
                                                                                            : WindowError(form));
                            // Retaken only after a successful Apply; a failure has thrown above.
                            Fields().Snapshot();
                            return QJsonObject();
                        });
    FDispatcher.AddSync(QStringLiteral("settings.read"),
                        QStringLiteral("Reads every setting from the chip into the Settings window (Options > Read all settings)."),
                        {}, QStringLiteral("{}"), [this](const QJsonObject &, quint64) {
                            // A tool is needed, but chip writes are not refused: reading works
                            // during playback too.
                            RequireTool();
                            TSettingsForm &form = Settings();
                            TScriptAction action(*FMain.MessageBox);
                            form.UpdateAllSettingsClick();
                            // The window's error line is the fallback text, used when the action
                            // collected no error of its own.
                            if (!WindowError(form).isEmpty())
                                action.Fail(RpcCode::ToolError, WindowError(form));
                            // Errors shown while the window's line stayed empty still fail the
                            // call.
                            action.FailOnErrors(RpcCode::ToolError);
                            Fields().Snapshot();
                            return QJsonObject();
                        });
    FDispatcher.AddSync(
        QStringLiteral("settings.load"),
        QStringLiteral("Chooses a settings file and presses \"Apply Settings\": the file's settings go to the window and the chip. "
                       "Needs a running stream, as the button does."),
        {PathArg(QStringLiteral("the settings file (.ini)"))}, QStringLiteral("{}"), [this](const QJsonObject &P, quint64) {
            // A relative path is resolved against the program's working directory before any
            // check.
            const QString path = QFileInfo(RpcParams::NonEmpty(P, PathParam)).absoluteFilePath();
            // Checked before anything is clicked, so a missing or unreadable file fails as a file
            // error carrying the absolute path, even during playback.
            if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
                throw TRpcError{RpcCode::FileError, QStringLiteral("Cannot read the settings file %1").arg(path),
                                QJsonObject{{PathParam, path}}};
            TSettingsFiles *files = FMain.SettingsFiles();
            if (!files)
                throw TRpcError{RpcCode::InternalError, QStringLiteral("The Settings window is gone"), {}};
            RefuseChipWrites();
            // The action is given the path, so the file dialog opened by the next click answers
            // with it.
            TScriptAction action(*FMain.MessageBox, path);
            files->SettingsFileButtonClick();
            // The Apply Settings button's enabled state is the test, taken after the file was
            // chosen; a disabled button means no stream is running.
            if (!Settings().SetupPage->LoadSettingsButton->isEnabled())
                throw TRpcError{RpcCode::WrongState,
                                QStringLiteral("\"Apply Settings\" needs a running stream: call stream.start first"), {}};
            files->LoadSettingsButtonClick();
            // A first error that mentions a file fails as FileError with the path as data; any
            // other fails as ToolError.
            action.FailOnErrors(FailureCode(action));
            Fields().Snapshot();
            return QJsonObject();
        });
    FDispatcher.AddSync(QStringLiteral("settings.save"),
                        QStringLiteral("Saves the Settings window's values to a settings file (\"Save Settings\")."),
                        {PathArg(QStringLiteral("the file to write (.ini added when it has no extension)"))}, QStringLiteral("{path}"),
                        [this](const QJsonObject &P, quint64) {
                            // No existence test: the save dialog answers this path, and writing
                            // problems show up as collected errors.
                            const QString path = QFileInfo(RpcParams::NonEmpty(P, PathParam)).absoluteFilePath();
                            TSettingsFiles *files = FMain.SettingsFiles();
                            if (!files)
                                throw TRpcError{RpcCode::InternalError, QStringLiteral("The Settings window is gone"), {}};
                            TScriptAction action(*FMain.MessageBox, path);
                            files->SaveSettingsButtonClick();
                            action.FailOnErrors(RpcCode::FileError);
                            // The reported name follows the extension rule: "/tmp/a" is reported
                            // as "/tmp/a.ini", "/tmp/a.cfg" as it was given.
                            const QString written = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".ini") : path;
                            return QJsonObject{{PathParam, written}};
                        });
    FDispatcher.AddSync(QStringLiteral("header.export"),
                        QStringLiteral("File > Export H File: the settings as a C header. Pending changes are applied first, "
                                       "as the program proposes. Available while the menu item is (a chip has been started)."),
                        {PathArg(QStringLiteral("the header to write (.h added when it has no extension)"))}, QStringLiteral("{path}"),
                        [this](const QJsonObject &P, quint64) {
                            const QString path = QFileInfo(RpcParams::NonEmpty(P, PathParam)).absoluteFilePath();
                            // The menu item's enabled state decides availability, so this call is
                            // refused exactly when the menu would be.
                            if (!FMain.ExportHFile1->isEnabled())
                                throw TRpcError{RpcCode::WrongState,
                                                QStringLiteral("File > Export H File is not available now: call stream.start first"), {}};
                            TScriptAction action(*FMain.MessageBox, path);
                            // Dialogs the export raises are answered by the action's prompts:
                            // questions take their default answer and the save dialog takes the
                            // path.
                            FMain.ExportHFile1->trigger();
                            action.FailOnErrors(RpcCode::FileError);
                            // As with settings.save, a name without a suffix is reported with ".h"
                            // added.
                            const QString written = QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".h") : path;
                            return QJsonObject{{PathParam, written}};
                        });
}

// Registers a read and a write method for each kind of register access on the Engineering page.
void TRpcService::AddChipMethods()
{
    // Pointers to members of TEngineeringPage let one handler body work the address field, data
    // field and buttons of either kind.
    struct TAccess {
        const char *Read;
        const char *Write;
        const char *What;
        QLineEdit *TEngineeringPage::*Address;
        QLineEdit *TEngineeringPage::*Data;
        QPushButton *TEngineeringPage::*ReadButton;
        QPushButton *TEngineeringPage::*WriteButton;
    };
    // Static storage matters: the handlers capture k by reference into this array, so it must
    // outlive the registration.
    static const TAccess kinds[] = {
        {"chip.read", "chip.write", "register of the chip's memory map (R/W Memory Map)", &TEngineeringPage::MMAddressEdit,
         &TEngineeringPage::MMDataEdit, &TEngineeringPage::ReadMMButton, &TEngineeringPage::WriteMMButton},
        {"chip.read_indirect", "chip.write_indirect", "internal location through registers 0xF0/0xF1 (R/W Indirect)",
         &TEngineeringPage::InDirAddressEdit, &TEngineeringPage::InDirDataEdit, &TEngineeringPage::InDirReadButton,
         &TEngineeringPage::InDirWriteButton},
    };
    // The 0..255 range in the description matches the bounds RpcParams::Integer enforces below.
    const TRpcParam address{QStringLiteral("address"), QStringLiteral("integer"), true, QStringLiteral("0..255")};
    const TRpcParam value{QStringLiteral("value"), QStringLiteral("integer"), true, QStringLiteral("0..255")};
    for (const TAccess &k : kinds) {
        FDispatcher.AddSync(
            QString::fromLatin1(k.Read), QStringLiteral("Reads one ") + QString::fromLatin1(k.What) + QStringLiteral(", as the Engineering page does."),
            {address}, QStringLiteral("{value}"), [this, &k](const QJsonObject &P, quint64) {
                // The address is checked before the tool, so a bad address is reported even when
                // no tool is connected.
                const int at = int(RpcParams::Integer(P, QStringLiteral("address"), 0, 255));
                RequireTool();
                TEngineeringPage &page = *Settings().EngineeringPage;
                // The address is typed as two uppercase hex digits, as a user would: 10 becomes
                // "0A".
                TScriptAction action(*FMain.MessageBox);
                (page.*k.Address)->setText(QStringLiteral("%1").arg(at, 2, 16, QLatin1Char('0')).toUpper());
                (page.*k.Data)->clear();
                (page.*k.ReadButton)->click();
                // The data field was cleared before the click, so text left in it came from this
                // read and is parsed as hex: "3F" gives 63.
                bool ok = false;
                const int read = (page.*k.Data)->text().toInt(&ok, 16);
                // An empty or non-hex field fails with the first collected error, else with
                // "Nothing was read".
                if (!ok)
                    action.Fail(RpcCode::ToolError, QStringLiteral("Nothing was read"));
                return QJsonObject{{QStringLiteral("value"), read}};
            });
        FDispatcher.AddSync(
            QString::fromLatin1(k.Write), QStringLiteral("Writes one ") + QString::fromLatin1(k.What) + QStringLiteral(", as the Engineering page does."),
            {address, value}, QStringLiteral("{}"), [this, &k](const QJsonObject &P, quint64) {
                const int at = int(RpcParams::Integer(P, QStringLiteral("address"), 0, 255));
                // Both numbers are checked before the tool and the playback state.
                const int byte = int(RpcParams::Integer(P, QStringLiteral("value"), 0, 255));
                RequireTool();
                // Writes are refused during playback, while reads are not.
                RefuseChipWrites();
                TEngineeringPage &page = *Settings().EngineeringPage;
                // The value is typed in the same form as the address: 255 becomes "FF".
                TScriptAction action(*FMain.MessageBox);
                (page.*k.Address)->setText(QStringLiteral("%1").arg(at, 2, 16, QLatin1Char('0')).toUpper());
                (page.*k.Data)->setText(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
                (page.*k.WriteButton)->click();
                // There is no read-back: the write succeeds when no error line or error dialog
                // appeared.
                action.FailOnErrors(RpcCode::ToolError);
                return QJsonObject();
            });
    }
}
