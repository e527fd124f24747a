#!/usr/bin/env python3
"""check_view_making.py over small trees: each way of making a view's object past makeView is
reported with its file and line, and what only looks like one passes."""
import os, shutil, subprocess, sys, tempfile, textwrap, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_view_making.py')


def run(files):
    root = tempfile.mkdtemp(prefix='view-making-')
    try:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(textwrap.dedent(text))
        done = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
    finally:
        shutil.rmtree(root)
    return done.returncode, done.stdout


class PlantedCreations(unittest.TestCase):
    def test_each_direct_creation_fails_with_its_file_and_line(self):
        code, out = run({
            'Quorvel/features/player/Panel.cpp': '''\
                void Panel::show()
                {
                    QQmlComponent component(&engine(), kView);
                    QObject *object = component.createWithInitialProperties({{"model", QVariant()}});
                    QQmlComponent *other = new QQmlComponent(&engine(), kOther);
                    std::unique_ptr<QObject> made(other->create());
                    std::unique_ptr<QObject> once(QQmlComponent(&engine(), QUrl(kThird)).create());
                }
                ''',
            # A member declared in the header, created in two steps.
            'Quorvel/foundation/components/Cell.h': '''\
                class Cell : public QQuickItem {
                    QPointer<QQmlComponent> m_overlay;
                    QQmlComponent *overlay() const { return m_overlay; }
                };
                ''',
            'Quorvel/foundation/components/Cell.cpp': '''\
                void Cell::sync()
                {
                    QObject *made = m_overlay->beginCreate(context);
                    m_overlay->completeCreate();
                    delete overlay()->create(context);
                }
                ''',
            'Quorvel/foundation/ui/Names.cpp': '''\
                void sample(QQmlEngine *engine, QObject *from)
                {
                    auto *component = new QQmlComponent(engine);
                    const std::unique_ptr<QObject> made(component
                        ->create());
                    qobject_cast<QQmlComponent *>(from)->create();
                }
                ''',
        })
        self.assertEqual(code, 1, out)
        for site in ('Quorvel/features/player/Panel.cpp:4: makes a view\'s object itself (createWithInitialProperties)',
                     'Quorvel/features/player/Panel.cpp:6: makes a view\'s object itself (create)',
                     'Quorvel/features/player/Panel.cpp:7: makes a view\'s object itself (create)',
                     'Quorvel/foundation/components/Cell.cpp:3: makes a view\'s object itself (beginCreate)',
                     'Quorvel/foundation/components/Cell.cpp:4: makes a view\'s object itself (completeCreate)',
                     'Quorvel/foundation/components/Cell.cpp:5: makes a view\'s object itself (create)',
                     'Quorvel/foundation/ui/Names.cpp:4: makes a view\'s object itself (create)',
                     'Quorvel/foundation/ui/Names.cpp:6: makes a view\'s object itself (create)'):
            self.assertIn(site, out)
        self.assertIn('8 views made past makeView', out)

    def test_the_helper_and_what_only_looks_like_a_creation_pass(self):
        code, out = run({
            'Quorvel/foundation/viewmaking/ViewMaking.cpp': '''\
                QObject *object = component.beginCreate(context);
                component.completeCreate();
                ''',
            'Quorvel/features/medialibrary/Collection.cpp': '''\
                // Not component.createWithInitialProperties(...): makeView checks it first.
                const std::optional<qint64> id = co_await self->create();
                auto mapper = HDRToneMapper::create();
                const QString hint = QStringLiteral("component.create() is Qt's");
                std::unique_ptr<QQuickItem> view = makeView<QQuickItem>(engine, kView, AppLog::window(), what);
                ''',
            'Quorvel/foundation/components/Holder.h': '''\
                class Holder {
                    QQmlComponent *overlay() const;
                    void setOverlay(QQmlComponent *overlay);
                };
                ''',
            'Quorvel/foundation/components/Holder.cpp': 'void Holder::make() { m_factory.create(); }\n',
        })
        self.assertEqual(code, 0, out)
        self.assertIn('0 views made past makeView', out)


if __name__ == '__main__':
    unittest.main()
