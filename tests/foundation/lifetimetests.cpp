#include <gmock/gmock.h>

#include "foundation/utils/disposable.h"
#include "foundation/utils/os/thread.h"
#include "foundation/utils/refptr.h"
#include "tests/support/logcapture.h"

namespace Shapes {

struct IRound : virtual IDisposable {};
struct IRed : virtual IDisposable {};
struct ISquare : virtual IDisposable {};

class CBall : public IRound, public IRed, public IDisposableImpl {
public:
  explicit CBall(std::atomic<int>& deletions) : m_deletions(deletions) {}
  ~CBall() override { ++m_deletions; }

private:
  std::atomic<int>& m_deletions;
};

}  // namespace Shapes

namespace {

using namespace Shapes;

TEST(Disposable, HasOneCountForAllItsInterfaces) {
  const Support::CLogCapture log;
  std::atomic<int> deletions = 0;
  RefPtr<IRound> round = MakeRef<CBall>(deletions);

  RefPtr<IRed> red;
  RefPtr<ISquare> square;
  EXPECT_EQ(round->QueryInterface(red.put()), S_OK);
  EXPECT_EQ(round->QueryInterface(square.put()), E_NOINTERFACE);
  EXPECT_EQ(round->QueryInterface<IRed>(nullptr), E_INVALIDARG);

  EXPECT_EQ(round.detach()->Dispose(), 1u);
  EXPECT_EQ(deletions, 0);
  red = nullptr;
  EXPECT_EQ(deletions, 1);
  EXPECT_THAT(log.Text(), testing::ContainsRegex("Shapes::CBall \\(\\w+\\) ref is 2"));
}

TEST(Disposable, SurvivesACountOfZeroWhileKeptAlive) {
  std::atomic<int> deletions = 0;
  CBall* ball = MakeRef<CBall>(deletions).detach();
  ball->SetKeepAlive(true);
  EXPECT_EQ(ball->Release(), 0u);
  ASSERT_EQ(deletions, 0);

  EXPECT_EQ(ball->Retain(), 1u);
  ball->SetKeepAlive(false);
  ball->Release();
  EXPECT_EQ(deletions, 1);
}

TEST(Disposable, IsDeletedOnceWhenThreadsLetGoTogether) {
  std::atomic<int> deletions = 0;
  {
    RkUtils::CThread threads[4];
    const auto ball = MakeRef<CBall>(deletions);
    for (auto& thread : threads) {
      ASSERT_EQ(S_OK, thread.Start([ball] {
        for (int round = 0; round < 100'000; ++round) RefPtr<CBall>{ball};
      }));
    }
  }
  EXPECT_EQ(deletions, 1);
}

TEST(Thread, EndsWithAFailureWhenItsBodyThrows) {
  RkUtils::CThread thread;
  ASSERT_EQ(thread.Start([] { throw std::bad_alloc(); }), S_OK);
  WaitForSingleObject(thread.get(), INFINITE);

  DWORD exitCode = 0;
  GetExitCodeThread(thread.get(), &exitCode);
  EXPECT_EQ(static_cast<HRESULT>(exitCode), E_OUTOFMEMORY);
  EXPECT_FALSE(thread.IsRunning());
}

}  // namespace
