// Drops sent to a headless widget: what reaches OnOpenFile, in which order and
// when (never inside the drop, never nested), how links are followed, and what
// waits for a busy owner.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <fstream>
#include <memory>

#include "FileReceiver.h"
#include "LinkBuilder.h"
#include "TempDir.h"

namespace tovrin {
namespace {

class FileReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner_ = std::make_unique<QWidget>();
        receiver_ = new TFileReceiver(owner_.get());
        receiver_->OnOpenFile = [this](TFileReceiver* sender, const QString& name) {
            EXPECT_EQ(sender, receiver_);
            EXPECT_FALSE(insideDrop_) << "opened inside the drop event: " << name.toStdString();
            EXPECT_EQ(opening_, 0) << "opened before the previous file returned";
            ++opening_;
            events_ << "open " + name;
            if (duringOpen_) duringOpen_(name);
            // What the Options dialog, the notice window and the load all do.
            for (int i = 0; i < 5; ++i) QApplication::processEvents();
            --opening_;
        };
        receiver_->OnLinkError = [this](TFileReceiver*, const QString& link,
                                        const QString& message) {
            EXPECT_EQ(opening_, 0);
            events_ << "link error " + link;
            messages_ << message;
        };
    }

    QString File(const std::string& name) {
        std::ofstream(dir_ / name) << "0\nEOF\n";
        return Path(name);
    }
    QString Path(const std::string& name) const { return QString::fromStdString(dir_ / name); }
    QString Link(const std::string& name, const test::LinkSpec& spec) {
        test::WriteLink(dir_ / name, spec);
        return Path(name);
    }

    static QList<QUrl> Urls(const QStringList& files) {
        QList<QUrl> urls;
        for (const QString& f : files) urls << QUrl::fromLocalFile(f);
        return urls;
    }

    // Drags the URLs onto the owner and, when the drag is accepted, drops them.
    // True when the drop was taken.
    bool Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(QPoint(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(owner_.get(), &enter);
        if (!enter.isAccepted()) return false;
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
        insideDrop_ = true;
        QApplication::sendEvent(owner_.get(), &drop);
        insideDrop_ = false;
        if (!drop.isAccepted()) return false;
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        return true;
    }
    bool Drop(const QStringList& files) { return Drop(Urls(files)); }

    // Lets the event loop run: a fixed number of turns, no clock.
    static void RunEventLoop() {
        for (int i = 0; i < 50; ++i) QApplication::processEvents();
    }

    static QString Opened(const QString& name) { return "open " + name; }

    test::TempDir dir_{"dropping"};
    std::unique_ptr<QWidget> owner_;
    TFileReceiver* receiver_ = nullptr;
    QStringList events_;
    QStringList messages_;
    std::function<void(const QString&)> duringOpen_;
    bool insideDrop_ = false;
    int opening_ = 0;
};

TEST_F(FileReceiverTest, StartsWithTheDefaults) {
    EXPECT_TRUE(receiver_->Enabled());
    EXPECT_FALSE(receiver_->NoDereferenceLinks());
    EXPECT_FALSE(receiver_->PopupOnDrop());
    EXPECT_EQ(receiver_->Owner(), owner_.get());
    EXPECT_EQ(receiver_->parent(), owner_.get());
    EXPECT_TRUE(owner_->acceptDrops());
}

TEST_F(FileReceiverTest, ThreeFilesOpenInOrderEachAfterThePreviousReturned) {
    const QStringList files = {File("c.dxf"), File("a.dxf"), File("b.dxf")};
    ASSERT_TRUE(Drop(files));
    EXPECT_TRUE(events_.isEmpty()) << "nothing opens inside the drop";
    EXPECT_EQ(receiver_->Pending(), files);
    RunEventLoop();
    EXPECT_EQ(events_, QStringList({Opened(files[0]), Opened(files[1]), Opened(files[2])}));
    EXPECT_TRUE(receiver_->Pending().isEmpty());
}

TEST_F(FileReceiverTest, LinksAreFollowedOnlyWithTheExactExtension) {
    struct Case {
        const char* what;
        std::string link;
        bool noDereference;
        bool toTarget;  // else the link's own name is handed on
    } cases[] = {
        {"a link is followed to its target", "plan.lnk", false, true},
        {"a link written in capitals is handed on as it is", "PLAN.LNK", false, false},
        {"with NoDereferenceLinks the link itself is handed on", "plan2.lnk", true, false},
    };
    const QString target = File("target.dxf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events_.clear();
        const QString link = Link(
            c.link, {.localBasePath = "C:\\plans\\target.dxf", .relativePath = ".\\target.dxf"});
        receiver_->SetNoDereferenceLinks(c.noDereference);
        ASSERT_TRUE(Drop(QStringList{link}));
        RunEventLoop();
        EXPECT_EQ(events_, QStringList{Opened(c.toTarget ? target : link)});
    }
}

TEST_F(FileReceiverTest, ABrokenLinkIsReportedAndTheOtherFilesStillOpen) {
    const QString a = File("a.dxf");
    const QString broken = Link("broken.lnk", {.localBasePath = "C:\\plans\\gone.dxf"});
    const QString garbage = Path("garbage.lnk");
    std::ofstream(dir_ / "garbage.lnk") << "not a link";
    const QString b = File("b.dxf");
    ASSERT_TRUE(Drop(QStringList{a, broken, garbage, b}));
    RunEventLoop();
    EXPECT_EQ(events_,
              QStringList({Opened(a), "link error " + broken, "link error " + garbage, Opened(b)}));
    ASSERT_EQ(messages_.size(), 2);
    EXPECT_EQ(messages_[0], "The shortcut " + broken +
                                " points to C:\\plans\\gone.dxf, which is not on this computer.");
    EXPECT_TRUE(messages_[1].startsWith("Cannot read the shortcut " + garbage + ": "))
        << messages_[1].toStdString();
}

TEST_F(FileReceiverTest, LinkNamesAndTargetsBeyondAsciiSurviveTheWayThrough) {
    const QString target = File("Zeichnung \u00e4 \u56f3.dxf");
    const QString link = Link("Pl\u00e4ne.lnk", {.relativePath = ".\\ZEICHNUNG \u00e4 \u56f3.dxf"});
    // The case of the ASCII letters differs; the others are matched as written.
    QString error;
    EXPECT_EQ(TFileReceiver::DereferenceLink(link, &error), target) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(FileReceiverTest, DisabledTheOwnerRefusesDrops) {
    receiver_->SetEnabled(false);
    EXPECT_FALSE(owner_->acceptDrops());
    const QString a = File("a.dxf");
    EXPECT_FALSE(Drop(QStringList{a}));

    // A drop that arrives without a drag before it is refused as well.
    QMimeData data;
    data.setUrls(Urls({a}));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(owner_.get(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    RunEventLoop();
    EXPECT_TRUE(events_.isEmpty());
    EXPECT_TRUE(receiver_->Pending().isEmpty());

    receiver_->SetEnabled(true);
    EXPECT_TRUE(owner_->acceptDrops());
    EXPECT_TRUE(Drop(QStringList{a}));
}

TEST_F(FileReceiverTest, OnlyLocalFilesAreTaken) {
    const QString a = File("a.dxf");
    EXPECT_FALSE(Drop(QList<QUrl>{QUrl("https://example.com/plan.dxf")}));
    ASSERT_TRUE(Drop(QList<QUrl>{QUrl("https://example.com/plan.dxf"), QUrl::fromLocalFile(a)}));
    RunEventLoop();
    EXPECT_EQ(events_, QStringList{Opened(a)});
}

TEST_F(FileReceiverTest, NamesWaitWhileTheOwnerIsBusy) {
    bool busy = true;
    receiver_->Busy = [&busy] { return busy; };
    const QStringList files = {File("a.dxf"), File("b.dxf")};
    ASSERT_TRUE(Drop(files));
    RunEventLoop();
    EXPECT_TRUE(events_.isEmpty());
    EXPECT_EQ(receiver_->Pending(), files);

    // The owner becomes busy again with the first file (a load that runs on),
    // so the second waits for the next idle moment.
    busy = false;
    duringOpen_ = [&busy](const QString&) { busy = true; };
    receiver_->OpenPending();
    RunEventLoop();
    EXPECT_EQ(events_, QStringList{Opened(files[0])});
    EXPECT_EQ(receiver_->Pending(), QStringList{files[1]});

    busy = false;
    receiver_->OpenPending();
    RunEventLoop();
    EXPECT_EQ(events_, QStringList({Opened(files[0]), Opened(files[1])}));
}

TEST_F(FileReceiverTest, WaitingNamesOpenWhenTheOwnerForgetsToSayItIsIdle) {
    bool busy = true;
    receiver_->Busy = [&busy] { return busy; };
    const QString a = File("a.dxf");
    ASSERT_TRUE(Drop(QStringList{a}));
    RunEventLoop();
    busy = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !events_.isEmpty(); }, 10000));
    EXPECT_EQ(events_, QStringList{Opened(a)});
}

TEST_F(FileReceiverTest, FilesDroppedWhileOneOpensWaitTheirTurn) {
    const QString a = File("a.dxf"), b = File("b.dxf"), c = File("c.dxf");
    duringOpen_ = [&](const QString& name) {
        // A second drop arrives while the first file's dialogs run.
        if (name == a) {
            insideDrop_ = false;
            EXPECT_TRUE(Drop(QStringList{c}));
        }
    };
    ASSERT_TRUE(Drop(QStringList{a, b}));
    RunEventLoop();
    EXPECT_EQ(events_, QStringList({Opened(a), Opened(b), Opened(c)}));
}

TEST_F(FileReceiverTest, AHandlerThatClosesTheWindowEndsTheQueue) {
    const QStringList files = {File("a.dxf"), File("b.dxf")};
    QPointer<TFileReceiver> receiver = receiver_;
    duringOpen_ = [this](const QString&) { owner_.reset(); };
    ASSERT_TRUE(Drop(files));
    RunEventLoop();
    EXPECT_TRUE(receiver.isNull());
    EXPECT_EQ(events_, QStringList{Opened(files[0])});
}

TEST_F(FileReceiverTest, PopupOnDropBringsAMinimisedWindowBack) {
    owner_->showMinimized();
    ASSERT_TRUE(owner_->isMinimized());
    const QString a = File("a.dxf");

    ASSERT_TRUE(Drop(QStringList{a}));
    EXPECT_TRUE(owner_->isMinimized()) << "PopupOnDrop is off by default";

    receiver_->SetPopupOnDrop(true);
    ASSERT_TRUE(Drop(QStringList{a}));
    EXPECT_FALSE(owner_->isMinimized());
}

}  // namespace
}  // namespace tovrin
