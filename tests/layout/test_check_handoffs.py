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

    def test_an_address_spelled_otherwise_fails_with_the_line_it_starts_on(self):
        code, out = run({
            'Quorvel/features/player/Sheets.cpp': '''\
                const QUrl a(QStringLiteral("qrc:///Quorvel/features/files/FilesSheet.qml"));
                const QUrl b("QRC:/Quorvel/features/tags/TagsSheet.qml");
                const QUrl c(QStringLiteral("qrc" ":/Quorvel/features/share/ShareSheet.qml"));
                const QUrl d(QStringLiteral("qrc:")
                             + QStringLiteral("/Quorvel/features/login/LoginSheet.qml"));
                QQmlComponent e(engine, QStringLiteral(":/Quorvel/features/recycle/RecycleSheet.qml"));
                const QUrl f(QStringLiteral(R"(qrc:Quorvel/features/photo/PhotoSheet.qml)"));
                const QUrl g(QStringLiteral("qrc:/Quorvel/shell/app/Root.qml"));
                ''',
            # Joined only where the compiler (or a +) joins: two arguments stay two texts; the
            # player's own views and the foundation's may stand however spelled.
            'Quorvel/features/player/Own.cpp': '''\
                check(QStringLiteral("qrc:"), QStringLiteral("/Quorvel/features/files/X.qml"));
                const QUrl h(QStringLiteral("qrc:///Quorvel/features/player/PlayerSheet.qml"));
                const QUrl i(QStringLiteral(":/Quorvel/foundation/ui/SheetFrame.qml"));
                const char j = '"'; const QUrl k("qrc:///Quorvel/foundation/ui/AlertSheet.qml");
                ''',
            **{f'Quorvel/features/{area}/Area.h': '' for area in ('files', 'tags', 'share', 'login', 'recycle', 'photo')},
            'Quorvel/foundation/ui/Area.h': '',
        })
        self.assertEqual(code, 1, out)
        for site in ('Quorvel/features/player/Sheets.cpp:1: loads a view of files/',
                     'Quorvel/features/player/Sheets.cpp:2: loads a view of tags/',
                     'Quorvel/features/player/Sheets.cpp:3: loads a view of share/',
                     'Quorvel/features/player/Sheets.cpp:4: loads a view of login/',
                     'Quorvel/features/player/Sheets.cpp:6: loads a view of recycle/',
                     'Quorvel/features/player/Sheets.cpp:7: loads a view of photo/',
                     'Quorvel/features/player/Sheets.cpp:8: loads a view of shell/'):
            self.assertIn(site, out)
        self.assertNotIn('Own.cpp', out)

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


class ProcessGlobals(unittest.TestCase):
    """A static current() of any class, in a feature or the foundation or reached from there, and
    a method called by its name."""

    def test_a_static_current_and_each_reach_of_one_fail_with_file_and_line(self):
        code, out = run({
            # Declared below the shell: a window's controller, a class of a .cpp, a nested type.
            'Quorvel/foundation/ui/ViewerWindowController.h': '''\
                class ViewerWindowController : public QObject {
                public:
                    static ViewerWindowController *current();
                };
                ''',
            'Quorvel/foundation/ui/ViewerWindowController.cpp': '''\
                ViewerWindowController *ViewerWindowController::current()
                {
                    return registry().open;
                }
                void ViewerWindowController::replace()
                {
                    if (ViewerWindowController *open = ViewerWindowController::current())
                        open->close();
                }
                ''',
            'Quorvel/features/player/MiniPanel.cpp': '''\
                namespace {
                class CloseRoute : public QObject {
                public:
                    static QPointer<CloseRoute> &current()
                    {
                        static QPointer<CloseRoute> route;
                        return route;
                    }
                };
                } // namespace
                void MiniPanel::show() { CloseRoute::current() = new CloseRoute(window); }
                ''',
            'Quorvel/features/files/ListModel.h': '''\
                class ListModel : public QObject {
                    struct Cursor {
                        static Cursor *current();
                    };
                };
                ''',
            # Declared by the kit or the shell, where it may be; reached from below the shell.
            'CoreZarnKit/net/ServiceHosts.h': 'struct ServiceHosts {\n    static ServiceHosts current();\n};\n',
            'Quorvel/shell/app/Delegate.h': 'class Delegate : public Host {\npublic:\n    static Delegate *current();\n};\n',
            'Quorvel/features/files/Opener.cpp': '''\
                void Opener::open()
                {
                    const QUrl url = locate(item,
                                            czk::ServiceHosts::current().mainSite);
                    if (Host *host = Delegate::current())
                        host->activate();
                }
                ''',
        })
        self.assertEqual(code, 1, out)
        for site in ('Quorvel/foundation/ui/ViewerWindowController.h:3: ViewerWindowController::current()',
                     'Quorvel/foundation/ui/ViewerWindowController.cpp:7: reaches ViewerWindowController::current()',
                     'Quorvel/features/player/MiniPanel.cpp:4: CloseRoute::current()',
                     'Quorvel/features/player/MiniPanel.cpp:11: reaches CloseRoute::current()',
                     'Quorvel/features/files/ListModel.h:3: Cursor::current()',
                     'Quorvel/features/files/Opener.cpp:4: reaches ServiceHosts::current()',
                     'Quorvel/features/files/Opener.cpp:5: reaches Delegate::current()'):
            self.assertIn(site, out)
        # The definition is no reach; the declarations of the kit and the shell are no finding.
        self.assertNotIn('ViewerWindowController.cpp:1:', out)
        self.assertNotIn('ServiceHosts.h', out)
        self.assertNotIn('Delegate.h', out)

    def test_the_shell_keeps_globals_and_a_member_named_current_is_none(self):
        code, out = run({
            'CoreZarnKit/net/ServiceHosts.h': 'struct ServiceHosts {\n    static ServiceHosts current();\n};\n',
            'Quorvel/shell/app/Delegate.h': 'class Delegate {\npublic:\n    static Delegate *current();\n};\n',
            'Quorvel/shell/app/Environment.cpp': '''\
                Environment::Environment() : m_hosts(czk::ServiceHosts::current())
                {
                    m_ball->onQuit = [] { if (Delegate *d = Delegate::current()) d->terminate(); };
                }
                ''',
            'Quorvel/features/player/AudioQueue.h': '''\
                class AudioQueue {
                public:
                    std::optional<czk::FileItem> current() const;
                };
                ''',
            'Quorvel/features/player/AudioQueue.cpp': '''\
                // Not ServiceHosts::current(): the hosts come with the services.
                std::optional<czk::FileItem> AudioQueue::current() const { return m_items.value(m_index); }
                void AudioPlayer::next() { if (m_queue->current()) play(); }
                ''',
        })
        self.assertEqual(code, 0, out)

    def test_a_method_called_by_its_name_fails_with_file_and_line(self):
        code, out = run({
            'Quorvel/foundation/chrome/Installer.cpp': '''\
                void Installer::pressed()
                {
                    QMetaObject::invokeMethod(installer->target(), "toggleSidebar");
                    QMetaObject::invokeMethod(
                        m_web, "runJavaScript", Q_ARG(QString, script));
                    m_view->metaObject()->invokeMethod(m_view, "stop", Qt::QueuedConnection);
                }
                ''',
            'CoreZarnKit/push/Channel.cpp': 'void Channel::drop() { QMetaObject::invokeMethod(m_socket, "abort"); }\n',
            'Quorvel/features/files/Pane.cpp': '''\
                void Pane::later()
                {
                    // QMetaObject::invokeMethod(this, "follow") would not be checked.
                    QMetaObject::invokeMethod(this, &Pane::follow, Qt::QueuedConnection);
                    QMetaObject::invokeMethod(
                        this, [this] { log("done"); }, Qt::QueuedConnection);
                }
                ''',
        })
        self.assertEqual(code, 1, out)
        for site in ('Quorvel/foundation/chrome/Installer.cpp:3: invokes "toggleSidebar" by name',
                     'Quorvel/foundation/chrome/Installer.cpp:4: invokes "runJavaScript" by name',
                     'Quorvel/foundation/chrome/Installer.cpp:6: invokes "stop" by name',
                     'CoreZarnKit/push/Channel.cpp:1: invokes "abort" by name'):
            self.assertIn(site, out)
        self.assertNotIn('Pane.cpp', out)


class ProcessDefaults(unittest.TestCase):
    """Any static accessor without arguments that hands out a process-wide default, by its name or
    by what it hands out, declared below the shell or reached from there."""

    def test_a_default_by_any_name_and_each_reach_of_one_fail_with_file_and_line(self):
        code, out = run({
            # Declared in a feature: a shared pool, a panel, an address tests swap, a final class.
            'Quorvel/features/reader/source/LayoutThreads.h': '''\
                class LayoutThreads {
                public:
                    static LayoutThreads &shared();
                };
                ''',
            'Quorvel/features/player/MiniPanel.h': '''\
                class MiniPanel {
                public:
                    static QQuickWindow *panel();
                    static QUrl &viewURL();
                    static QPointer<QQuickWindow> &slot();
                    static std::shared_ptr<Beat> beat();
                };
                ''',
            # Declared by the platform, where it may be; reached from a feature and the foundation.
            'platform/defaults/UserDefaults.h': 'class UserDefaults {\npublic:\n    static UserDefaults &standard();\n};\n',
            'platform/async/Clock.h': '''\
                class SystemClock final : public Clock {
                public:
                    static std::shared_ptr<Clock> shared();
                };
                ''',
            'Quorvel/features/reader/Settings.cpp': '''\
                Settings Settings::load() { return load(platform::UserDefaults::standard()); }
                void Settings::layOut() { LayoutThreads::shared().start(job); }
                ''',
            'Quorvel/foundation/ui/Ticker.cpp': '''\
                Ticker::Ticker(std::shared_ptr<platform::Clock> clock)
                    : m_clock(clock ? std::move(clock) : platform::SystemClock::shared())
                {
                }
                ''',
        })
        self.assertEqual(code, 1, out)
        for site in ('Quorvel/features/reader/source/LayoutThreads.h:3: LayoutThreads::shared()',
                     'Quorvel/features/player/MiniPanel.h:3: MiniPanel::panel()',
                     'Quorvel/features/player/MiniPanel.h:4: MiniPanel::viewURL()',
                     'Quorvel/features/player/MiniPanel.h:5: MiniPanel::slot()',
                     'Quorvel/features/player/MiniPanel.h:6: MiniPanel::beat()',
                     'Quorvel/features/reader/Settings.cpp:1: reaches UserDefaults::standard()',
                     'Quorvel/features/reader/Settings.cpp:2: reaches LayoutThreads::shared()',
                     'Quorvel/foundation/ui/Ticker.cpp:2: reaches SystemClock::shared()'):
            self.assertIn(site, out)
        self.assertNotIn('platform/', out.replace('platform::', ''), 'the platform may declare its defaults')
        self.assertNotIn('final::', out)

    def test_constants_new_objects_arguments_and_the_shell_pass(self):
        code, out = run({
            # Constants (tables, the loggers of the one list), values, new objects, a lookup that
            # takes what it looks up, a const shared table: none hands out a default.
            'Quorvel/foundation/log/AppLog.h': 'struct AppLog {\n    static const platform::Logger &quick();\n};\n',
            'Quorvel/foundation/ui/SheetHost.h': '''\
                class SheetHost : public QObject {
                public:
                    static SheetHost *of(QQuickWindow *window);
                    static Over anySheet();
                    static const QStringList &tabs();
                    static std::unique_ptr<SheetHost> make();
                    static std::shared_ptr<const Tables> currentBundle();
                    Q_INVOKABLE static QVariantList sortOptions();
                };
                ''',
            'Quorvel/features/files/Pane.cpp': '''\
                void Pane::show()
                {
                    AppLog::quick().warning(QStringLiteral("x"));
                    SheetHost::of(window)->present(view, {});
                    const auto over = SheetHost::anySheet();
                    Prefs::standard(m_defaults).read();
                }
                ''',
            'Quorvel/features/files/Prefs.h': 'struct Prefs {\n    static Prefs standard(UserDefaults &defaults);\n};\n',
            # The shell keeps and hands out what is shared.
            'platform/defaults/UserDefaults.h': 'class UserDefaults {\npublic:\n    static UserDefaults &standard();\n};\n',
            'Quorvel/shell/app/Environment.cpp': 'Environment::Environment() : m_defaults(platform::UserDefaults::standard()) {}\n',
            'Quorvel/shell/app/Delegate.h': 'class Delegate {\npublic:\n    static Delegate *shared();\n};\n',
        })
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
