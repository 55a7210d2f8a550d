"""Asks the GNOME Files extension for its menu items, through python3-nautilus's Nautilus
API, as GNOME Files does when a file is right-clicked; the files are real files, and what
they are (a folder, a piece) is what GIO tells of them, as GNOME Files takes it from GIO too.

Usage: python3 nautilus-menu.py EXTENSION FILE...
           prints the labels of the items offered for each file, one line per file
       python3 nautilus-menu.py EXTENSION FILE LABEL
           activates the item of that label for the file, as a click on it does
"""
import importlib.util
import sys

import gi

gi.require_version('Nautilus', '4.0')
from gi.repository import Gio, GObject, Nautilus  # noqa: E402


class FileOnDisk(GObject.Object, Nautilus.FileInfo):
    """A file as GNOME Files hands it to its extensions."""

    def __init__(self, path):
        super().__init__()
        self.location = Gio.File.new_for_path(path)
        self.info = self.location.query_info('standard::type,standard::content-type',
                                             Gio.FileQueryInfoFlags.NONE, None)

    def do_get_location(self):
        return self.location

    def do_is_directory(self):
        return self.info.get_file_type() == Gio.FileType.DIRECTORY

    def do_is_mime_type(self, mime_type):
        return Gio.content_type_is_a(self.info.get_content_type(), mime_type)


def main(argv):
    module_location = importlib.util.spec_from_file_location('tesselo_extension', argv[1])
    extension = importlib.util.module_from_spec(module_location)
    module_location.loader.exec_module(extension)
    providers = [kind() for kind in vars(extension).values()
                 if isinstance(kind, type) and issubclass(kind, Nautilus.MenuProvider)]
    if len(providers) != 1:
        print('the extension has %d menu providers' % len(providers))
        return 1

    def items(path):
        return providers[0].get_file_items([FileOnDisk(path)])

    if len(argv) == 4:
        chosen = [item for item in items(argv[2]) if item.props.label == argv[3]]
        if not chosen:
            print('no item "%s" for %s' % (argv[3], argv[2]))
            return 1
        chosen[0].activate()
        return 0
    for path in argv[2:]:
        print(';'.join(item.props.label for item in items(path)))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
