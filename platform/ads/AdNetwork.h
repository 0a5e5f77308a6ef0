#pragma once
// The advertising network as the game sees it: initialise, build a request, and three kinds of
// advert with their events. A banner view is created for an ad unit and shows itself once loaded
// unless hidden; an interstitial is created unloaded for an ad unit and loaded once; the rewarded
// video is one shared object that loads again and again.
//
// Events may arrive on any thread (the desktop stand-in's come from its own worker thread, as a
// mobile network's come from its own). Handlers must hand them over to the game loop and return;
// they must not call back into the network.
//
// Reaching the network: the one-instance slot Instance(). It is empty until the program installs
// one; an empty slot means the program runs without adverts.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// What an event carries: the failure's message text, or the reward's description.
struct AdEventArgs {
  std::string message;  // failed to load
  std::string reward;   // rewarded: what the network says was earned (the game does not use it)
};

// A list of handlers that one thread subscribes to while another invokes it. Handlers are only ever
// added (an event lives as long as its advert), which lets an invocation walk them in place.
class AdEvent {
 public:
  using Handler = std::function<void(const AdEventArgs&)>;
  void Subscribe(Handler handler);
  // Calls every handler in subscription order, on the calling thread.
  void Invoke(const AdEventArgs& args) const;
  std::size_t Count() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<const Handler>> handlers_;
};

// A default request; one request serves one load.
struct AdRequest {
  unsigned long long serial = 0;
};

enum class AdSize { Banner };  // the standard banner, 320x50 units
enum class AdPosition { Bottom };

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The view goes from the screen for good; it is not used again.
  virtual void Destroy() = 0;

  AdEvent OnAdLoaded;
  AdEvent OnAdFailedToLoad;
};

class Interstitial {
 public:
  virtual ~Interstitial() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  // False while loading, after a failure, and once shown or destroyed.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;

  AdEvent OnAdLoaded;
  AdEvent OnAdFailedToLoad;
  AdEvent OnAdClosed;  // the player dismissed the advert
};

class RewardedVideo {
 public:
  virtual ~RewardedVideo() = default;
  virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  // False while loading, after a failure, and once shown.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;

  AdEvent OnAdLoaded;
  AdEvent OnAdFailedToLoad;
  AdEvent OnAdRewarded;  // only when the player has earned the reward
  AdEvent OnAdClosed;    // after the video is dismissed
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // Must precede every load.
  virtual void Initialize(const std::string& appId) = 0;
  virtual AdRequest BuildRequest() = 0;
  virtual std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::shared_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) = 0;
  // The same shared object at every call.
  virtual RewardedVideo& GetRewardedVideo() = 0;

  // The installed network, or null: no adverts in this run.
  static AdNetwork* Instance();
  // Installs a network (null empties the slot) and returns the one it replaces.
  static std::shared_ptr<AdNetwork> SetInstance(std::shared_ptr<AdNetwork> network);
};

}  // namespace platform
