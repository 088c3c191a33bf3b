"""Python client of the KVR731 evaluation program's scripting interface.

The program serves JSON-RPC 2.0 on a Unix-domain socket (start it with
``kvr731 --headless --simulator`` for a rig without windows or hardware, or with its
window). A script drives it like a user::

    import kvr731

    with kvr731.Client.spawn() as client:          # or kvr731.Client() for a running one
        client.stream_start()
        client.settings_set({"Prox Threshold CH0": 40})
        client.settings_apply()
        for block in client.stream(values=["counts"], block=100):
            print(block["first_counter"], block["counts"][0][:5])
            break

Standard library only.
"""

from .client import Client
from .errors import CallTimeout, Kvr731Error, ProgramStartError, ProtocolError
from .paths import default_socket_path

__version__ = "1.0.0.1"
__all__ = ["Client", "Kvr731Error", "CallTimeout", "ProgramStartError", "ProtocolError",
           "default_socket_path", "__version__"]
