# GNOME Files (Nautilus 43 and later, through python3-nautilus): "Split with Tesselo" in the
# context menu of a file, "Combine with Tesselo" in that of a piece, and "Verify with Tesselo" in
# that of a piece or a check file, as the other file
# managers offer them from their own actions. Nautilus loads it from
# share/nautilus-python/extensions; without python3-nautilus it is never read.
from gi.repository import GLib, GObject, Nautilus

PIECE_TYPE = 'application/x-tesselo-piece'
CHECK_TYPE = 'application/x-tesselo-check'


def menu_item(name, label, tip, command):
    """A menu item that starts the command, without waiting for it."""
    item = Nautilus.MenuItem(name='Tesselo::' + name, label=label, tip=tip, icon='tesselo')
    item.connect('activate', lambda _item: GLib.spawn_async(command, flags=GLib.SpawnFlags.SEARCH_PATH))
    return item


class TesseloMenu(GObject.GObject, Nautilus.MenuProvider):
    def get_file_items(self, files):
        # One file of this computer (a mount of a network share has a path too), not a folder.
        if len(files) != 1 or files[0].is_directory():
            return []
        path = files[0].get_location().get_path()
        if path is None:
            return []
        items = [menu_item('split', 'Split with Tesselo', 'Cut the file into numbered pieces of a chosen size',
                           ['tesselo', '/Split', path])]
        if files[0].is_mime_type(PIECE_TYPE):
            items.append(menu_item('combine', 'Combine with Tesselo',
                                   'Join the pieces back into the file they were cut from',
                                   ['tesselo', '/Combine', path]))
        if files[0].is_mime_type(PIECE_TYPE) or files[0].is_mime_type(CHECK_TYPE):
            items.append(menu_item('verify', 'Verify with Tesselo', 'Check each piece of the set against its check file',
                                   ['tesselo', '/Verify', path]))
        return items
