/*
 * Checks image decoding done ahead of need, from the bottom layer up: the worker pool that runs
 * jobs, the image job that decodes one file on it, and the texture and frame caches that preload
 * through names. The lower tests hold a one-thread pool busy with a job they control, so that what
 * is queued behind it, dropped or reordered does not depend on timing. The pixels of an ordinary
 * synchronous decode are the reference for images decoded ahead. The cache tests then look at
 * which names are still pending and which errors were reported.
 */
#include "AssetFixture.h"

#include "stage/assets/ImageJob.h"
#include "stage/runtime/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace stage;

namespace {

// Waits, without a clock, until the condition holds.
template <class Condition> void until(Condition condition) {
    // There is no time limit: a condition that never comes true hangs the test instead of failing
    // it.
    while (!condition())
        std::this_thread::yield();
}

// A decoder that counts its calls per file.
struct CountingDecoder {
    // Held by pointer so that copies of the decoder share one lock and one tally, and the test's
    // own instance sees calls made through a copy.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::map<std::string, int>> calls = std::make_shared<std::map<std::string, int>>();
    bool operator()(const std::string& path, Image& out, std::string& why) const {
        {
            // The lock covers the count alone and is let go before decoding, so workers can still
            // decode side by side.
            std::lock_guard lock(*mutex);
            ++(*calls)[path];
        }
        return decodeImageFile(path, out, why);
    }
    int total() const {
        std::lock_guard lock(*mutex);
        int n = 0;
        for (const auto& [path, count] : *calls)
            n += count;
        return n;
    }
};

const std::string kImage = std::string(TEST_FIXTURES_DIR) + "/image.png";

Image plainDecode(const std::string& path) {
    Image image;
    std::string why;
    EXPECT_TRUE(decodeImageFile(path, image, why)) << why;
    return image;
}

// Keeps a pool's only thread busy until released.
struct Blocker {
    // Good for one use, since a promise gives out its future once. The job reaches back into this
    // object, and release must be set before anyone waits for the pool to finish.
    std::promise<void> started, release;
    void occupy(WorkerPool& pool) {
        pool.submit([this, go = release.get_future().share()] {
            started.set_value();
            go.wait();
        });
        // Returns only once the pool's thread is inside the job, so whatever is submitted next has
        // to wait in the queue.
        started.get_future().wait();
    }
};

} // namespace

TEST(WorkerPool, RunsEveryJobAndDropsTheUnstartedOnesAtShutdown) {
    {
        // The count is awaited inside the scope because leaving it destroys the pool, which would
        // drop jobs not yet started.
        WorkerPool pool(3);
        std::atomic<int> ran = 0;
        for (int i = 0; i < 50; ++i)
            pool.submit([&ran] { ++ran; });
        until([&] { return ran == 50; });
    }
    auto pool = std::make_unique<WorkerPool>(1);
    Blocker blocker;
    blocker.occupy(*pool);
    // Each queued job holds a copy, so the count stands at 11 with ten jobs waiting and falls to 1
    // once they have been destroyed.
    auto token = std::make_shared<int>(0);
    std::atomic<int> ran = 0;
    for (int i = 0; i < 10; ++i)
        pool->submit([token, &ran] { ++ran; });
    // Destroying the pool waits for the running job, which itself waits for release; done on this
    // thread, the two would deadlock.
    std::thread shutdown([&] { pool.reset(); });
    until([&] { return token.use_count() == 1; }); // the queued jobs are gone, captures released
    blocker.release.set_value();                   // the running job finishes; the pool joins it
    shutdown.join();
    EXPECT_EQ(ran, 0);
}

TEST(WorkerPool, JobsSubmittedFirstRunAheadOfThoseWaiting) {
    WorkerPool pool(1);
    Blocker blocker;
    blocker.occupy(pool);
    std::mutex mutex;
    std::vector<char> order;
    const auto note = [&](char c) {
        // The letter is captured by value, as the parameter is gone by the time the job runs; the
        // lock and the list outlive the jobs and are taken by reference.
        return [&, c] {
            std::lock_guard lock(mutex);
            order.push_back(c);
        };
    };
    pool.submit(note('a'));
    pool.submit(note('b'));
    // With a and b already waiting, c goes ahead of both, and d goes ahead of them too but behind
    // c.
    pool.submitFirst(note('c'));
    pool.submitFirst(note('d'));
    blocker.release.set_value();
    until([&] {
        std::lock_guard lock(mutex);
        return order.size() == 4;
    });
    EXPECT_EQ(std::string(order.begin(), order.end()), "cdab") << "those submitted first in their order";
}

TEST(ImageJob, HandsOverThePixelsOfAPlainDecodeOnce) {
    const Image plain = plainDecode(kImage);
    struct Case {
        const char* what;
        unsigned threads;
    };
    // Done by a worker, raced for, or never started (no threads): decoded once and the same.
    for (Case c : {Case{"workers", 4}, Case{"no workers", 0}}) {
        // With no threads nothing can run in the background, so take() has to decode on the
        // calling thread.
        WorkerPool pool(c.threads);
        CountingDecoder decoder;
        std::vector<std::shared_ptr<ImageJob>> jobs;
        // Twelve jobs on four threads let take() meet jobs that are finished, under way or still
        // queued.
        for (int i = 0; i < 12; ++i)
            jobs.push_back(ImageJob::start(kImage, pool, decoder));
        for (auto& job : jobs) {
            Image image;
            std::string why;
            ASSERT_TRUE(job->take(image, why)) << c.what << ": " << why;
            EXPECT_TRUE(job->isDone());
            EXPECT_EQ(image.width, plain.width);
            EXPECT_EQ(image.rgba, plain.rgba) << c.what;
            EXPECT_FALSE(job->take(image, why)) << "the pixels are handed over once";
            EXPECT_NE(why.find("image.png"), std::string::npos) << why;
        }
        EXPECT_EQ(decoder.total(), 12) << c.what << ": each job decoded exactly once";
    }
}

TEST(ImageJob, TellsWhetherThePixelsItDecodedAreAllOpaque) {
    // Pixels of one colour, one of them a little see-through or not, decoded on a worker or by
    // whoever takes them.
    for (const unsigned threads : {2u, 0u})
        for (const bool opaque : {true, false}) {
            SCOPED_TRACE(std::string(threads ? "workers, " : "no workers, ") +
                         (opaque ? "opaque" : "one pixel not"));
            WorkerPool pool(threads);
            auto job =
                ImageJob::start("picture", pool, [opaque](const std::string&, Image& out, std::string&) {
                    out = filled(37, 29, {10, 20, 30, 255});
                    // Pixel 36 * 29 + 17 = 1061 of 1073, near the end; times 4 plus 3 is its alpha
                    // byte.
                    if (!opaque) out.rgba[size_t(36 * 29 + 17) * 4 + 3] = 254;
                    return true;
                });
            Image image;
            std::string why;
            // Starts as the wrong answer, so a take() that leaves it untouched fails the check
            // below.
            bool told = !opaque;
            ASSERT_TRUE(job->take(image, why, &told)) << why;
            EXPECT_EQ(told, opaque);
        }
}

TEST(Image, IsOpaqueOnlyWhenEveryPixelIs) {
    // Sizes around the four pixels read at a time and the blocks they are read in, each with one
    // pixel made a little see-through: the first, one in the middle, the last, and those on
    // either side of a block's end.
    EXPECT_FALSE(Image().isOpaque());
    for (const auto& [w, h] : {std::pair{1, 1}, {3, 5}, {4, 4}, {33, 65}, {1024, 3}, {1031, 2}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Image whole = filled(w, h, {200, 100, 50, 255});
        EXPECT_TRUE(whole.isOpaque());
        const size_t pixels = size_t(w) * size_t(h);
        for (const size_t at : {size_t(0), pixels / 2, pixels - 1, size_t(1023), size_t(1024)}) {
            // Small pictures have no pixel 1023 or 1024; a 3x5 one, with 15 pixels, tries only 0,
            // 7 and 14.
            if (at >= pixels) continue;
            Image one = whole;
            one.rgba[at * 4 + 3] = 254;
            EXPECT_FALSE(one.isOpaque()) << "pixel " << at;
            one.rgba[at * 4 + 3] = 255;
            one.rgba[at * 4] = 0; // a colour channel is not the alpha
            EXPECT_TRUE(one.isOpaque()) << "pixel " << at;
        }
    }
}

TEST(ImageJob, QueuedWhenThePoolShutsDownIsDecodedByWhoeverTakesIt) {
    auto pool = std::make_unique<WorkerPool>(1);
    Blocker blocker;
    blocker.occupy(*pool);
    CountingDecoder decoder;
    auto job = ImageJob::start(kImage, *pool, decoder);
    auto token = std::make_shared<int>(0);
    // Queued behind the image job purely as a signal: its token is released when the pool empties
    // its queue.
    pool->submit([token] {});
    std::thread shutdown([&] { pool.reset(); });
    until([&] { return token.use_count() == 1; }); // the pool let go of the queued jobs
    blocker.release.set_value();
    shutdown.join();
    // Being dropped does not count as done: the job is still undecoded, and take() below does the
    // work here, once.
    EXPECT_FALSE(job->isDone());
    Image image;
    std::string why;
    EXPECT_TRUE(job->take(image, why)) << why;
    EXPECT_EQ(image.rgba, plainDecode(kImage).rgba);
    EXPECT_EQ(decoder.total(), 1);
}

TEST(ImageJob, ReportsAFileThatDoesNotDecode) {
    WorkerPool pool(2);
    // The file exists but is a property list, so it is the decoding that fails, not the finding of
    // the file.
    auto job = ImageJob::start(std::string(TEST_FIXTURES_DIR) + "/sheet.plist", pool);
    Image image;
    std::string why;
    EXPECT_FALSE(job->take(image, why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(image.empty());
}

TEST_F(AssetTest, PreloadedImagesAndSheetsEqualAPlainLoad) {
    const Image image = plainDecode(kImage),
                page = plainDecode(std::string(TEST_FIXTURES_DIR) + "/sheet.png");
    TextureCache& textures = TextureCache::get();
    // A name given twice and a missing file must both be accepted quietly; the check for no errors
    // at the end covers them.
    textures.preload({"image.png", "image.png", "gone.png"});
    // Preloading a sheet starts on the image its plist names, which is why sheet.png is pending
    // below.
    FrameCache::get().preloadSheets({"sheet.plist", "gone.plist"});
    EXPECT_TRUE(textures.isPreloading("image.png"));
    EXPECT_TRUE(textures.isPreloading("sheet.png"));
    EXPECT_FALSE(textures.isPreloading("gone.png")) << "a missing file is left for load() to report";

    Texture* t = textures.load("image.png");
    ASSERT_TRUE(t);
    // Loading uses up the pending decode, so the name stops being listed as preloading.
    EXPECT_FALSE(textures.isPreloading("image.png"));
    EXPECT_EQ(t->getPixelsWide(), image.width);
    EXPECT_EQ(t->getPixelsHigh(), image.height);
    EXPECT_EQ(t->getImage().rgba, image.rgba);
    EXPECT_EQ(textures.load("image.png"), t);
    textures.preload({"image.png"});
    EXPECT_FALSE(textures.isPreloading("image.png")) << "a loaded image is not decoded again";

    ASSERT_TRUE(FrameCache::get().loadSheet("sheet.plist"));
    SpriteFrame* red = FrameCache::get().findFrame("red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->getTexture()->getImage().rgba, page.rgba);
    EXPECT_TRUE(takeErrors().empty());
}

TEST_F(AssetTest, ASheetsPreloadIsLetGoByTheSheetsName) {
    TextureCache& textures = TextureCache::get();
    FrameCache::get().preloadSheets({"sheet.plist"});
    ASSERT_TRUE(textures.isPreloading("sheet.png"));
    // The caller knows only the plist's name; the pending page image has to be found from it and
    // dropped.
    FrameCache::get().dropSheetPreload("sheet.plist");
    EXPECT_FALSE(textures.isPreloading("sheet.png"));
    FrameCache::get().dropSheetPreload("gone.plist"); // nothing to let go of, nothing said
    EXPECT_TRUE(FrameCache::get().loadSheet("sheet.plist")) << "loads as if never preloaded";
}

TEST_F(AssetTest, ImagesLoadedWithDecodingSetAsideHaveTheirSizeAtOnce) {
    const Image image = plainDecode(kImage);
    useScratch({"image.png"});
    // A good header over no pixel data: the failure can only show once decoding is done.
    auto png = Files::readFile((scratch / "image.png").string());
    ASSERT_TRUE(png);
    // The first 33 bytes of a PNG are its 8-byte signature and the 25-byte header chunk, which
    // holds the width and height.
    Files::writeFile((scratch / "cut.png").string(), png->substr(0, 33));
    Texture *t = nullptr, *cut = nullptr, *gone = nullptr;
    {
        // Loads made while this object lives may return before their pixels are decoded; the
        // checks come after it has gone.
        TextureCache::DecodeAside aside;
        t = TextureCache::get().load("image.png");
        cut = TextureCache::get().load("cut.png");
        gone = TextureCache::get().load("gone.png");
    }
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getContentSize(), Size(float(image.width), float(image.height)));
    // Asking for the pixels must give the finished picture, even if decoding was still to be done
    // when the texture was returned.
    EXPECT_EQ(t->getImage().rgba, image.rgba);
    EXPECT_FALSE(gone);
    // The cut file gives no texture (decoded by the time it was loaded) or a transparent one.
    if (cut) {
        // Asked twice so that a failure reported on every access would show up as an extra error
        // below.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(cut->getImage().rgba, Image(image.width, image.height).rgba);
    }
    auto errors = takeErrors();
    ASSERT_EQ(errors.size(), 2u) << "one error each, however often it is drawn";
    // The cut file's error may come before or after the missing file's, depending on when its
    // decoding ends, so they are sorted before being told apart.
    std::sort(errors.begin(), errors.end());
    EXPECT_NE(errors[0].find("cut.png"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("gone.png"), std::string::npos) << errors[1];
}
