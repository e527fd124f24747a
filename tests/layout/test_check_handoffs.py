#!/usr/bin/env python3
"""check_handoffs.py over small trees: each kind of untyped hand-off planted is reported with its
file and line, what may stand passes, and the known list only shrinks."""
import os, shutil, subprocess, sys, tempfile, textwrap, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_handoffs.py')

README = '''# Layout

```tiers
foundation: ui components
bases: listen -> medialibrary
```
'''


def tree(files, known=''):
    root = tempfile.mkdtemp(prefix='handoffs-')
    os.makedirs(os.path.join(root, 'Quorvel'))
    with open(os.path.join(root, 'Quorvel', 'README.md'), 'w', encoding='utf-8') as f:
        f.write(README)
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(textwrap.dedent(text))
    known_path = os.path.join(root, 'known.txt')
    with open(known_path, 'w', encoding='utf-8') as f:
        f.write(known)
    return root, known_path


def run(files, known=''):
    root, known_path = tree(files, known)
    try:
        done = subprocess.run([sys.executable, CHECK, '--root', root, '--known', known_path],
                              capture_output=True, text=True)
    finally:
        shutil.rmtree(root)
    return done.returncode, done.stdout


class PlantedHandoffs(unittest.TestCase):
    def test_each_untyped_hand_off_fails_with_its_file_and_line(self):
        code, out = run({
            'Quorvel/features/player/Panel.cpp': '''\
                #include "Quorvel/features/player/Panel.h"
                const QUrl kSheet(QStringLiteral("qrc:/Quorvel/features/medialibrary/ShareSheet.qml"));
                ''',
            'Quorvel/foundation/ui/Viewer.cpp': '''\
                // the stand-in window
                const QUrl kWindow(QStringLiteral("qrc:/Quorvel/features/files/FilesWindow.qml"));
                ''',
            'Quorvel/foundation/ui/Dialog.cpp': '''\
                void Dialog::follow(QObject *host)
                {
                    connect(host, SIGNAL(allLabelsChanged()), this, SIGNAL(candidatesChanged()));
                }
                ''',
            'Quorvel/features/files/Pane.cpp': '''\
                void Pane::watch(QObject *owner)
                {
                    connect(owner, &QObject::destroyed, this,
                            SLOT(ownerGone()));
                }
                ''',
            'Quorvel/features/medialibrary/ShelfModel.h': '''\
                class ShelfModel : public QObject {
                    Q_OBJECT
                public:
                    enum class Phase { idle, busy };
                    struct Row {
                        int id;
                    };

                    static ShelfModel *current();
                };
                ''',
        })
        self.assertEqual(code, 1, out)
        for site in ('Quorvel/features/player/Panel.cpp:2: loads a view of medialibrary/',
                     'Quorvel/foundation/ui/Viewer.cpp:2: loads a view of files/',
                     'Quorvel/foundation/ui/Dialog.cpp:3: connects by name (SIGNAL)',
                     'Quorvel/features/files/Pane.cpp:4: connects by name (SLOT)',
                     'Quorvel/features/medialibrary/ShelfModel.h:9: ShelfModel::current()'):
            self.assertIn(site, out)
        self.assertEqual(out.count('connects by name (SIGNAL)'), 2, out)

    def test_what_may_stand_passes(self):
        code, out = run({
            # Its own area, the foundation's, a base's; the shell reaches anything.
            'Quorvel/features/files/Screen.cpp': '''\
                const QUrl a(QStringLiteral("qrc:/Quorvel/features/files/FilesSheet.qml"));
                const QUrl b(QStringLiteral("qrc:/Quorvel/foundation/components/ReportDialog.qml"));
                ''',
            'Quorvel/features/listen/Shelf.cpp': 'const QUrl c(QStringLiteral("qrc:/Quorvel/features/medialibrary/Picker.qml"));\n',
            'Quorvel/shell/app/Destinations.cpp': 'const QUrl d(QStringLiteral("qrc:/Quorvel/features/player/Sheet.qml"));\n',
            # A comment may name an address; D-Bus's connect takes a slot's name only.
            'Quorvel/foundation/ui/SheetHost.h': '// present(QUrl("qrc:/Quorvel/features/files/X.qml"))\n',
            'Quorvel/foundation/ui/Sleep.cpp': '''\
                void Sleep::watch()
                {
                    QDBusConnection::systemBus().connect(QStringLiteral("org.freedesktop.login1"),
                                                         QStringLiteral("PrepareForSleep"), this,
                                                         SLOT(prepareForSleep(bool)));
                    m_bus->connect(kService, kPath, kInterface, kName, this, SLOT(changed(QString)));
                }
                ''',
            # A window's controller (not a model), and a model whose nested type has current().
            'Quorvel/foundation/ui/ViewerWindowController.h': '''\
                class ViewerWindowController : public QObject {
                public:
                    static ViewerWindowController *current();
                };
                ''',
            'Quorvel/features/files/ListModel.h': '''\
                class ListModel : public QObject {
                    struct Cursor {
                        static Cursor *current();
                    };
                };
                ''',
        })
        self.assertEqual(code, 0, out)

    def test_the_notification_centre_stays_in_the_shell(self):
        code, out = run({
            'Quorvel/features/files/Pane.cpp': '''\
                void Pane::created(const QString &parent)
                {
                    platform::NotificationCenter::defaultCenter().post(kChanged, {{"dirIds", QStringList{parent}}});
                }
                ''',
            'Quorvel/foundation/ui/Profile.h': '''\
                #include "platform/notify/NotificationCenter.h"
                class Profile {
                    platform::NotificationCenter *m_center = nullptr;
                };
                ''',
            'Quorvel/features/player/Window.cpp': 'auto &c = center ? *center : defaultCenter ();\n',
            # The shell may bridge what comes from outside; a comment may name the centre.
            'Quorvel/shell/app/Delegate.cpp': 'platform::NotificationCenter::defaultCenter().post(kLanguage);\n',
            'Quorvel/features/files/Events.h': '// once posted on the NotificationCenter, now AppEvents\n',
        })
        self.assertEqual(code, 1, out)
        for site in ('Quorvel/features/files/Pane.cpp:3: reaches defaultCenter()',
                     'Quorvel/foundation/ui/Profile.h:1: names NotificationCenter',
                     'Quorvel/foundation/ui/Profile.h:3: names NotificationCenter',
                     'Quorvel/features/player/Window.cpp:1: reaches defaultCenter()'):
            self.assertIn(site, out)
        self.assertEqual(out.count('Pane.cpp:3'), 1, 'one finding a line: ' + out)
        self.assertNotIn('shell/app/Delegate.cpp', out)
        self.assertNotIn('Events.h', out)

    def test_the_known_list_only_shrinks(self):
        planted = {'Quorvel/features/medialibrary/ShelfModel.h': 'class ShelfModel {\npublic:\n    static ShelfModel *current();\n};\n'}
        code, out = run(planted, 'Quorvel/features/medialibrary/ShelfModel.h: ShelfModel::current()\n')
        self.assertEqual(code, 0, out)
        code, out = run({}, 'Quorvel/features/medialibrary/ShelfModel.h: ShelfModel::current()\n')
        self.assertEqual(code, 1, out)
        self.assertIn('no longer stands', out)


if __name__ == '__main__':
    unittest.main()
