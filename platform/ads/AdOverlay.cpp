#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextRaster.h"
#include "engine/ui/UiGeometry.h"

namespace platform {
namespace {

using engine::Rect;
using engine::vec2;
using engine::vec4;

const vec4 kShade(0.02f, 0.02f, 0.05f, 0.88f);
const vec4 kCard(0.97f, 0.96f, 0.92f, 1.0f);
const vec4 kInk(0.13f, 0.12f, 0.2f, 1.0f);
const vec4 kMuted(0.13f, 0.12f, 0.2f, 0.65f);
const vec4 kBannerBack(0.12f, 0.11f, 0.2f, 0.96f);
const vec4 kAccent(0.98f, 0.72f, 0.15f, 1.0f);
const vec4 kPressed(0.3f, 0.28f, 0.42f, 1.0f);
const vec4 kEarned(0.72f, 0.45f, 0.05f, 1.0f);
const vec4 kWhite(1.0f);

std::string Countdown(double remaining) {
  return std::to_string(static_cast<int>(std::ceil(remaining)));
}

}  // namespace

AdOverlay::Layout AdOverlay::LayoutFor(glm::ivec2 screen) {
  const vec2 size(std::max(screen.x, 1), std::max(screen.y, 1));
  Layout layout;
  // The standard banner is 320 by 50 units: the strip spans the width at that proportion, at least
  // a finger high and at most about an eighth of the height (a landscape window).
  const float bannerHeight = std::min(std::max(size.x * 50.0f / 320.0f, 40.0f), size.y * 0.12f);
  layout.banner = Rect{vec2(0.0f, size.y - bannerHeight), vec2(size.x, bannerHeight)};
  const vec2 margin = size * vec2(0.07f, 0.1f);
  layout.panel = Rect{margin, size - 2.0f * margin};
  const vec2 closeSize(std::min(size.x * 0.5f, 300.0f), std::max(size.y * 0.07f, 44.0f));
  const vec2 panelBottom = layout.panel.position + vec2(layout.panel.size.x * 0.5f, layout.panel.size.y);
  layout.close = Rect{panelBottom - vec2(closeSize.x * 0.5f, closeSize.y * 1.4f), closeSize};
  return layout;
}

AdOverlay::AdOverlay(SimulatedAdNetwork& network, engine::RenderSystem* render)
    : network_(network), render_(render) {
  if (render_) {
    render_->AddPass(coverPass_, engine::RenderSystem::kWorldPass - 1);
    render_->AddPass(*this, engine::RenderSystem::kOverlayPass);
  }
}

AdOverlay::~AdOverlay() {
  if (render_) {
    render_->RemovePass(*this);
    render_->RemovePass(coverPass_);
  }
  if (holdingPause_ && engine::Runtime::Exists()) engine::Time::ReleasePause();
}

glm::ivec2 AdOverlay::ScreenSize() const {
  return render_ ? render_->ViewportSize() : screen_;
}

void AdOverlay::HandlePointer(vec2 position, bool down, bool up) {
  if (down) {
    // A press that starts on the banner belongs to the advert, as a real banner's would: it does
    // nothing here, and neither the game nor its interface sees it.
    const bool onBanner = !Captures() && shown_.banner && LayoutFor(ScreenSize()).banner.Contains(position);
    ownsPress_ = Captures() || onBanner;
    pressedClose_ = Captures() && CloseControl().Contains(position);
    pressEnded_ = false;
  }
  if (up) {
    // A click is a press and a release on the control, as with the interface's buttons.
    if (pressedClose_ && Captures() && CloseControl().Contains(position)) network_.CloseFullScreen();
    pressedClose_ = false;
    pressEnded_ = true;
    Refresh();
  }
}

void AdOverlay::Refresh() {
  shown_ = network_.Screen();
  // Held from the frame an advert covers the game until the frame after it goes.
  if (Captures() != holdingPause_) {
    holdingPause_ = Captures();
    holdingPause_ ? engine::Time::HoldPause() : engine::Time::ReleasePause();
  }
}

void AdOverlay::BeginFrame() {
  // A press released in the last frame is nobody's now.
  if (pressEnded_) ownsPress_ = pressEnded_ = false;
  Refresh();
  if (source_) {
    engine::PointerFrame pointer = source_();
    HandlePointer(pointer.position, pointer.down, pointer.up);
  }
  // After the pointer: a submit key's own press (Enter's, A's) began over the advert and stays its.
  const engine::NavFrame keys = navSource_ ? navSource_() : engine::NavFrame::FromKeys();
  keysTaken_ = Captures() && (keys.back || keys.submitDown);
  if (keysTaken_) {
    network_.CloseFullScreen();
    Refresh();
  }
  // The game reads no press that starts or goes on under a full-screen advert, nor the advert's own.
  if (Captures() || TakesPointer()) engine::Input::ClaimPointer();
}

const engine::Material& AdOverlay::MaterialFor(const engine::TexturePtr& texture) {
  engine::MaterialPtr& material = texture ? materials_[texture.get()] : plain_;
  if (!material) {
    material = engine::Material::Create(engine::ShaderFamily::Unlit, "advert");
    material->transparent = true;
    material->doubleSided = true;
    material->SetTexture(texture);
  }
  return *material;
}

void AdOverlay::DrawRect(engine::RenderContext* context, const Rect& rect, const vec4& color,
                         const engine::TexturePtr& texture) {
  if (!context) return;
  static const engine::MeshPtr quad = engine::UnitShape(engine::FillShape{});
  const auto height = static_cast<float>(context->ViewportSize().y);
  const glm::mat4 flip = glm::scale(glm::translate(glm::mat4(1.0f), engine::vec3(0.0f, height, 0.0f)),
                                    engine::vec3(1.0f, -1.0f, 1.0f));
  context->Draw(*quad, MaterialFor(texture), flip * engine::UnitToPixels(rect), color);
  // In drawing order: the batcher would sort transparent draws by distance.
  context->Flush();
}

float AdOverlay::RoundedRadius(const Rect& rect, float radius) {
  return std::floor(std::clamp(radius, 1.0f, std::min(rect.size.x, rect.size.y) * 0.5f));
}

float AdOverlay::CornerRadius(const Rect& panel, glm::ivec2 screen) {
  return RoundedRadius(panel, 28.0f * Unit(screen));
}

float AdOverlay::Unit(glm::ivec2 screen) {
  return std::min(static_cast<float>(screen.x) / 540.0f, static_cast<float>(screen.y) / 960.0f);
}

void AdOverlay::DrawRounded(engine::RenderContext* context, const Rect& rect, const vec4& color, float radius) {
  const float r = RoundedRadius(rect, radius);
  const vec2 at = rect.position;
  const vec2 size = rect.size;
  // The discs first: the bands then cover all of each but its outer quarter (the rim's soft edge
  // would show as a faint ring inside the card).
  const int diameter = static_cast<int>(2.0f * r);
  auto known = std::find_if(discs_.begin(), discs_.end(), [&](const auto& d) { return d.first == diameter; });
  if (known == discs_.end()) {
    if (discs_.size() >= 8) discs_.clear();  // the window was resized often
    discs_.emplace_back(diameter, engine::sprites::Circle(diameter)->GetTexture());
    known = discs_.end() - 1;
  }
  const engine::TexturePtr& disc = known->second;
  for (const vec2 corner : {vec2(0.0f), vec2(size.x - 2.0f * r, 0.0f), vec2(0.0f, size.y - 2.0f * r),
                            size - 2.0f * r}) {
    DrawRect(context, Rect{at + corner, vec2(2.0f * r)}, color, disc);
  }
  DrawRect(context, Rect{at + vec2(0.0f, r), vec2(size.x, size.y - 2.0f * r)}, color);
  DrawRect(context, Rect{at + vec2(r, 0.0f), vec2(size.x - 2.0f * r, r)}, color);
  DrawRect(context, Rect{at + vec2(r, size.y - r), vec2(size.x - 2.0f * r, r)}, color);
}

void AdOverlay::SetCaptions(Captions captions) {
  captions_ = std::move(captions);
  texts_.clear();  // the drawn captions of the old texts
  screensPrepared_ = 0;
}

void AdOverlay::DrawText(engine::RenderContext* context, std::string_view text, int pixels, const Rect& box,
                         const vec4& color) {
  auto found = std::find_if(texts_.begin(), texts_.end(),
                            [&](const Caption& c) { return c.pixels == pixels && c.text == text; });
  if (found == texts_.end()) found = texts_.insert(texts_.end(), Caption{pixels, std::string(text), nullptr});
  engine::TexturePtr& texture = found->texture;
  if (!texture) {
    engine::TextImage image =
        engine::text::Render(text, pixels, static_cast<int>(box.size.x), engine::TextAlign::Center);
    if (image.width == 0 || image.height == 0) return;
    texture = std::make_shared<engine::Texture>(image.width, image.height, std::move(image.rgba));
  }
  const vec2 size(texture->Width(), texture->Height());
  const vec2 at = glm::floor(box.position + (box.size - size) * 0.5f + 0.5f);
  DrawRect(context, Rect{at, size}, color, texture);
}

void AdOverlay::CoverPass::Draw(engine::RenderContext& context) {
  // What changed since the frame began (an advert shown by this frame's game code) counts now.
  overlay.Refresh();
  if (!overlay.Captures()) return;
  const glm::ivec2 screen = context.ViewportSize();
  const Rect band = OpaqueBand(screen);
  if (band.Empty()) return;
  context.Cover(glm::ivec4(static_cast<int>(band.position.x), screen.y - static_cast<int>(band.Max().y),
                           static_cast<int>(band.size.x), static_cast<int>(band.size.y)));
}

Rect AdOverlay::OpaqueBand(glm::ivec2 screen) {
  const Rect& panel = LayoutFor(screen).panel;
  const float r = CornerRadius(panel, screen);
  const vec2 from = glm::ceil(panel.position + vec2(0.0f, r));
  const vec2 to = glm::floor(panel.position + panel.size - vec2(0.0f, r));
  return Rect{from, glm::max(to - from, vec2(0.0f))};
}

void AdOverlay::Draw(engine::RenderContext& context) {
  context.Uncover();  // the card is drawn now, over the pixels the world was kept from
  // What changed since the frame began (an advert shown by this frame's game code) shows now.
  Refresh();
  if (!shown_.banner && !Captures()) return;
  context.ClearDepth();
  context.SetPixelView();
  Compose(&context, shown_, context.ViewportSize());
}

void AdOverlay::PrepareAhead(engine::Scene& /*waiting*/) {
  // One screen a frame: the banner, the interstitial, then the video at each second of its
  // countdown and at its end.
  if (!render_) return;  // nothing is drawn
  const glm::ivec2 screen = ScreenSize();
  if (screen != preparedFor_) {
    preparedFor_ = screen;
    screensPrepared_ = 0;
  }
  const int countdown = static_cast<int>(std::ceil(network_.Settings().videoSeconds));
  const int step = screensPrepared_;
  if (step > countdown + 2) return;
  ++screensPrepared_;
  AdScreen ahead;
  if (step == 0) {
    ahead.banner = true;
  } else if (step == 1) {
    ahead.fullScreen = AdScreen::FullScreen::Interstitial;
  } else {
    ahead.fullScreen = AdScreen::FullScreen::Video;
    ahead.videoSeconds = network_.Settings().videoSeconds;
    ahead.videoRemaining = step - 1;  // 1 .. countdown, then the end
    ahead.videoFinished = step == countdown + 2;
  }
  Compose(nullptr, ahead, screen);
}

void AdOverlay::Compose(engine::RenderContext* context, const AdScreen& shown, glm::ivec2 screen) {
  const bool captures = shown.fullScreen != AdScreen::FullScreen::None;
  const Layout layout = LayoutFor(screen);
  const float unit = Unit(screen);
  auto px = [unit](float size) { return std::max(8, static_cast<int>(std::lround(size * unit))); };

  if (shown.banner && !captures) {
    DrawRect(context, layout.banner, kBannerBack);
    DrawRect(context, Rect{layout.banner.position, vec2(layout.banner.size.x, 3.0f * unit)}, kAccent);
    Rect upper{layout.banner.position, vec2(layout.banner.size.x, layout.banner.size.y * 0.6f)};
    Rect lower{layout.banner.position + vec2(0.0f, layout.banner.size.y * 0.55f),
               vec2(layout.banner.size.x, layout.banner.size.y * 0.4f)};
    DrawText(context, captions_.banner, px(20.0f), upper, kWhite);
    DrawText(context, captions_.bannerNote, px(14.0f), lower, vec4(1, 1, 1, 0.7f));
  }
  if (!captures) return;

  const bool video = shown.fullScreen == AdScreen::FullScreen::Video;
  // The shade everywhere but where the card's opaque band will lie over it.
  const Rect band = OpaqueBand(screen);
  const vec2 size(screen);
  for (const Rect& strip : {Rect{vec2(0.0f), vec2(size.x, band.position.y)},
                            Rect{vec2(0.0f, band.Max().y), vec2(size.x, size.y - band.Max().y)},
                            Rect{vec2(0.0f, band.position.y), vec2(band.position.x, band.size.y)},
                            Rect{vec2(band.Max().x, band.position.y), vec2(size.x - band.Max().x, band.size.y)}}) {
    if (!strip.Empty()) DrawRect(context, strip, kShade);
  }
  const Rect& panel = layout.panel;
  DrawRounded(context, panel, kCard, CornerRadius(panel, screen));
  auto row = [&panel](float from, float height) {
    return Rect{panel.position + vec2(panel.size.x * 0.06f, panel.size.y * from),
                vec2(panel.size.x * 0.88f, panel.size.y * height)};
  };
  DrawText(context, captions_.heading, px(22.0f), row(0.05f, 0.06f), kMuted);
  DrawText(context, video ? captions_.video : captions_.interstitial, px(44.0f), row(0.12f, 0.1f), kInk);
  if (video) {
    const std::string middle =
        shown.videoFinished ? captions_.rewardEarned : Countdown(shown.videoRemaining);
    DrawText(context, middle, px(shown.videoFinished ? 46.0f : 120.0f), row(0.3f, 0.2f),
             shown.videoFinished ? kEarned : kInk);
    // The countdown bar empties as the video plays.
    const Rect bar = row(0.55f, 0.025f);
    DrawRect(context, bar, vec4(kInk.r, kInk.g, kInk.b, 0.15f));
    const double left = shown.videoSeconds > 0.0 ? shown.videoRemaining / shown.videoSeconds : 0.0;
    DrawRect(context, Rect{bar.position, vec2(bar.size.x * static_cast<float>(1.0 - left), bar.size.y)},
             kAccent);
    DrawText(context, shown.videoFinished ? captions_.collect : captions_.watch, px(22.0f),
             row(0.62f, 0.12f), kMuted);
  } else {
    DrawText(context, captions_.interstitialNote, px(24.0f), row(0.32f, 0.25f), kMuted);
  }
  if (!context || (ringShown_ && ringShown_())) {
    // The interface's focus ring, on the one control there is (made ahead whether shown or not).
    const float ring = std::max(3.0f, std::round(8.0f * unit));
    const Rect around{layout.close.position - vec2(2.0f * ring), layout.close.size + vec2(4.0f * ring)};
    DrawRounded(context, around, kWhite, around.size.y * 0.5f);
  }
  DrawRounded(context, layout.close, pressedClose_ ? kPressed : kInk, layout.close.size.y * 0.5f);
  const std::string& close = video && !shown.videoFinished ? captions_.closeForfeit : captions_.close;
  DrawText(context, close, px(26.0f), layout.close, kWhite);
}

}  // namespace platform
