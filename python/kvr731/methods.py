"""One Python method per method of the program's scripting interface.

Each sends its parameters as they are named in the interface; the result is the
method's JSON result (dicts, lists, numbers, strings). Errors raise Kvr731Error.
"""


def _params(**given):
    """The parameters given, without those left at None."""
    return {name: value for name, value in given.items() if value is not None}


class Methods:
    """The interface's methods, on top of the request() of the class they are mixed into."""

    # ---- the interface and the program ------------------------------------------------

    def rpc_discover(self):
        """Every method with its parameters and result, and the notifications."""
        return self.request("rpc.discover")

    def program_status(self):
        """Version, tools, selected tool, power, streaming/paused, chip and I2C address."""
        return self.request("program.status")

    def program_close(self):
        """Closes the program as File > Exit does (the answer comes first)."""
        return self.request("program.close")

    # ---- tools ------------------------------------------------------------------------

    def tool_list(self):
        """The attached tools ({"index", "model", "serial", "firmware"}) and the selected one."""
        return self.request("tool.list")

    def tool_select(self, serial=None, index=None):
        """Selects the tool with this serial number, or at this index."""
        return self.request("tool.select", _params(serial=serial, index=index))

    # ---- streaming --------------------------------------------------------------------

    def stream_start(self):
        """Starts streaming as the Start button does (powers the chip)."""
        return self.request("stream.start")

    def stream_stop(self):
        """Stops streaming and switches the chip off, as the Stop button does."""
        return self.request("stream.stop")

    def stream_pause(self):
        """Pauses streaming with the chip left on."""
        return self.request("stream.pause")

    def stream_resume(self):
        """Resumes a paused stream."""
        return self.request("stream.resume")

    def stream_subscribe(self, values=("counts",), block=100):
        """Subscribes to stream.block notifications; see Client.stream() for the easy way."""
        return self.request("stream.subscribe", {"values": list(values), "block": block})

    def stream_unsubscribe(self, subscription):
        """Ends a subscription."""
        return self.request("stream.unsubscribe", {"subscription": subscription})

    # ---- settings ---------------------------------------------------------------------

    def settings_get(self, names=None):
        """The Settings window's fields (all, or those named) with value, range and pending."""
        return self.request("settings.get", _params(names=None if names is None else list(names)))

    def settings_set(self, fields=None, /, **named):
        """Sets fields by the names the Settings window shows; they become pending.

        ``client.settings_set({"Prox Threshold CH0": 40})``; names that are Python
        identifiers may also be keywords.
        """
        return self.request("settings.set", {"fields": {**(fields or {}), **named}})

    def settings_apply(self):
        """Writes the pending fields to the chip, as the Settings window's Apply does."""
        return self.request("settings.apply")

    def settings_read(self):
        """Reads every setting from the chip into the Settings window."""
        return self.request("settings.read")

    def settings_load(self, path):
        """Loads a settings file into the Settings window."""
        return self.request("settings.load", {"path": str(path)})

    def settings_save(self, path):
        """Saves the Settings window's values to a settings file."""
        return self.request("settings.save", {"path": str(path)})

    def header_export(self, path):
        """Exports the settings as a C header file."""
        return self.request("header.export", {"path": str(path)})

    # ---- chip registers ---------------------------------------------------------------

    def chip_read(self, address):
        """Reads one register of the chip's memory map."""
        return self.request("chip.read", {"address": address})

    def chip_write(self, address, value):
        """Writes one register of the chip's memory map."""
        return self.request("chip.write", {"address": address, "value": value})

    def chip_read_indirect(self, address):
        """Reads one internal register through the chip's indirect access."""
        return self.request("chip.read_indirect", {"address": address})

    def chip_write_indirect(self, address, value):
        """Writes one internal register through the chip's indirect access."""
        return self.request("chip.write_indirect", {"address": address, "value": value})

    # ---- data log and scope -----------------------------------------------------------

    def log_start(self, path):
        """Starts the data log into this file."""
        return self.request("log.start", {"path": str(path)})

    def log_stop(self):
        """Stops the data log; answers its path and the number of lines written."""
        return self.request("log.stop")

    def scope_open(self):
        """Opens the scope window."""
        return self.request("scope.open")

    def scope_export(self, path, format=None):
        """Exports the scope as PNG, PDF or CSV (default: from the file's extension)."""
        return self.request("scope.export", _params(path=str(path), format=format))

    # ---- recorded sessions --------------------------------------------------------------

    def session_record(self, path):
        """Records the tool's stream to a session file (.kvrsession) until session_stop()."""
        return self.request("session.record", {"path": str(path)})

    def session_stop(self):
        """Stops the recording; answers its path, records, bytes and seconds."""
        return self.request("session.stop")

    def session_open(self, path):
        """Plays a recorded session in place of the live tool; answers once it plays."""
        return self.request("session.open", {"path": str(path)})

    def session_close(self):
        """Closes the session playing; the live tools return."""
        return self.request("session.close")

    # ---- the simulated tool -------------------------------------------------------------

    def simulator_wheel(self, speed):
        """Turns the simulated tool's wheel at ``speed`` degrees per second (0 stops it).

        Only for a program started with the simulator, as its Simulator panel does.
        """
        return self.request("simulator.wheel", {"speed": speed})

    # ---- calibration ------------------------------------------------------------------

    def calibration_start(self, on_progress=None, timeout=600.0):
        """Runs the wheel calibration and answers its result when it ends.

        ``on_progress(params)`` sees each calibration.progress notification
        ({"percent", "instruction"}); without it they are kept as notifications.
        """
        def progress(message):
            if on_progress and message.get("method") == "calibration.progress":
                on_progress(message.get("params", {}))
                return True
            return False

        return self.request("calibration.start", timeout=timeout, on_notification=progress)
