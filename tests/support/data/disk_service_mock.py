'''An emulated disk service on the system bus for tests that format media.

Media are block objects with a file system mounted at a folder (AddMedium). Every Unmount,
Format and Mount is appended as one line to the file named by the parameter "record":
"<method> <medium>[ <type> label=<label> erase=<erase> interactive=<True|False>]". Format
removes the mount folder with all it held and Mount makes it again, empty, as a new file system
would appear. After SetRefusing(True) every call is refused as a user without authorization is.
'''
import os
import shutil

import dbus
from dbusmock import MOCK_IFACE, mockobject

BUS_NAME = 'org.freedesktop.UDisks2'
MAIN_OBJ = '/org/freedesktop/UDisks2'
MAIN_IFACE = 'org.freedesktop.UDisks2.Manager'
SYSTEM_BUS = True
IS_OBJECT_MANAGER = True

BLOCK = 'org.freedesktop.UDisks2.Block'
FILESYSTEM = 'org.freedesktop.UDisks2.Filesystem'
NOT_AUTHORIZED = 'org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain'


def load(mock, parameters):
    mock.record = parameters['record']
    mock.refusing = False
    mock.AddProperties(MAIN_IFACE, {'Version': '2.9.4'})


def bytestring(text):
    return dbus.ByteArray(text.encode() + b'\0')


def manager():
    return mockobject.objects[MAIN_OBJ]


def answer(medium, method, details=''):
    if manager().refusing:
        raise dbus.exceptions.DBusException('Not authorized to perform operation', name=NOT_AUTHORIZED)
    with open(manager().record, 'a', encoding='utf-8') as record:
        record.write(f'{method} {medium}{details}\n')


@dbus.service.method(MOCK_IFACE, in_signature='ss', out_signature='')
def AddMedium(self, name, mount_point):
    path = f'{MAIN_OBJ}/block_devices/{name}'
    self.AddObject(path, BLOCK, {'Device': bytestring('/dev/' + name)}, [])
    medium = mockobject.objects[path]
    medium.AddProperties(FILESYSTEM, {'MountPoints': dbus.Array([bytestring(mount_point)], signature='ay')})

    def unmount(_obj, _options):
        answer(name, 'Unmount')

    def format_medium(_obj, fs_type, options):
        answer(name, 'Format', f' {fs_type} label={options.get("label", "")} erase={options.get("erase", "")}'
               f' interactive={not options.get("auth.no_user_interaction", True)}')
        shutil.rmtree(mount_point, ignore_errors=True)

    def mount(_obj, _options):
        answer(name, 'Mount')
        os.makedirs(mount_point, exist_ok=True)
        return mount_point

    medium.AddMethod(FILESYSTEM, 'Unmount', 'a{sv}', '', unmount)
    medium.AddMethod(BLOCK, 'Format', 'sa{sv}', '', format_medium)
    medium.AddMethod(FILESYSTEM, 'Mount', 'a{sv}', 's', mount)


@dbus.service.method(MOCK_IFACE, in_signature='b', out_signature='')
def SetRefusing(self, refusing):
    self.refusing = bool(refusing)
