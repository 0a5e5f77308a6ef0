#include "game/scenes/ShopScreens.h"

#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Outline.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UiRect.h"
#include "game/core/BuildSettings.h"
#include "game/core/SoundManager.h"
#include "game/scenes/CellGrid.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/UiKit.h"
#include "game/screens/AppRating.h"
#include "game/screens/BannerSpace.h"
#include "game/shop/ShopItem.h"
#include "game/shop/ShopManager.h"

namespace spinward {
namespace {

using engine::SceneObject;
using engine::vec2;
using engine::vec4;

engine::MaterialPtr IconMaterial(const char* name, const vec4& color) {
  auto material = engine::Material::Create(engine::ShaderFamily::Unlit, name);
  material->SetColor("_Color", color);
  return material;
}

// A gold frame around a cell with a star badge in its corner: the selected mark. The frame follows
// the shape of the cell it is moved onto (rounded as the cell's background is).
engine::UiRect& BuildSelector(SceneObject& parent) {
  constexpr float kGap = 6.0f;  // between the cell's edge and the frame
  constexpr float kBar = 12.0f;
  const vec2 size = kSkinCellSize + vec2(2.0f * (kGap + kBar));
  SceneObject& frame = ui::Node(parent, "Selector", ui::kCenter, vec2(0.0f), size);
  auto& band = frame.Add<engine::Outline>();
  band.from = kGap;
  band.to = kGap + kBar;
  band.color = ui::kGold;
  constexpr float kBadge = 84.0f;
  // The badge sits inside the frame's corner: a cell of the last column ends near the list's edge,
  // which clips anything reaching past it.
  constexpr vec2 kBadgeAt{-kBadge * 0.5f - kBar, -kBadge * 0.5f - kBar};
  ui::Picture(frame, "Badge", engine::sprites::Circle(96), ui::kTopRight, kBadgeAt, vec2(kBadge), ui::kGood);
  ui::Picture(frame, "Star", engine::sprites::Star(), ui::kTopRight, kBadgeAt, vec2(kBadge * 0.66f),
              ui::kPaper);
  return *frame.Get<engine::UiRect>();
}

// Makes `root` a skin cell: see BuildSkinCell.
ShopItem& FillSkinCell(SceneObject& root) {
  root.Add<engine::UiRect>().SetPlacement(vec2(0.0f), kSkinCellSize);
  auto& bg = root.Add<engine::Image>();
  bg.sprite = engine::sprites::RoundedRect(96, 96, 28.0f);
  auto& button = root.Add<engine::Button>();
  auto& cell = root.Add<ShopItem>();
  cell.bg = bg;
  ui::OnClick(button, cell, "HandleButtonPress");

  // Until the entry is owned the icon is a dark silhouette under the lock; owning it gives the icon
  // its own colours.
  auto& icon = ui::Picture(root, "Icon", nullptr, ui::kCenter, vec2(0.0f, 14.0f), vec2(210.0f));
  icon.material = IconMaterial("skin_icon_locked", vec4(0.12f, 0.1f, 0.22f, 0.6f));
  cell.iconImage = icon;
  cell.unlockMat = IconMaterial("skin_icon_owned", vec4(1.0f));

  // The lock and the price show together, while the entry is not owned.
  SceneObject& locker = ui::Stretch(root, "Locker");
  cell.locker = locker;
  ui::Picture(locker, "Veil", engine::sprites::RoundedRect(96, 96, 28.0f), ui::kCenter, vec2(0.0f),
              kSkinCellSize, vec4(0.0f, 0.0f, 0.0f, 0.25f));
  ui::Picture(locker, "Lock", engine::sprites::Lock(), ui::kTopRight, vec2(-46.0f, -46.0f), vec2(64.0f));
  SceneObject& price =
      ui::Node(locker, "Price", ui::kBottom, vec2(0.0f, 42.0f), vec2(kSkinCellSize.x - 30.0f, 64.0f));
  ui::Picture(price, "Bar", engine::sprites::RoundedRect(96, 48, 24.0f), ui::kCenter, vec2(0.0f),
              vec2(kSkinCellSize.x - 30.0f, 64.0f), vec4(0.08f, 0.05f, 0.16f, 0.8f));
  ui::Picture(price, "Coin", engine::sprites::Coin(), vec2(0.0f, 0.5f), vec2(44.0f, 0.0f), vec2(46.0f));
  auto& amount = ui::Text(price, "Amount", "0", ui::kSmallSize, vec2(0.0f, 0.5f), vec2(160.0f, 0.0f),
                          vec2(190.0f, 60.0f), ui::kGold);
  amount.alignment = engine::TextAlign::Left;
  amount.wrap = false;
  cell.priceText = amount;
  return cell;
}

}  // namespace

ShopItem& BuildSkinCell(SceneObject& parent, std::string name) {
  return FillSkinCell(parent.AddChild(std::move(name)));
}

std::shared_ptr<const engine::Template> SkinCellTemplate() {
  static const std::shared_ptr<const engine::Template> cell = [] {
    auto made = std::make_shared<engine::Template>("Skin Cell");
    FillSkinCell(made->Root());
    return made;
  }();
  return cell;
}

ShopManager& BuildShopScreen(SceneObject& canvas) {
  SceneObject& screen = ui::Panel(canvas, "Shop", vec4(0.1f, 0.08f, 0.2f, 1.0f));
  // Everything but the backdrop, kept above the banner that shows while the shop is open.
  SceneObject& inside = ui::Stretch(screen, "Shop Content");
  inside.Add<BannerSpace>();
  auto& title =
      ui::Text(inside, "Title", "", ui::kTitleSize, ui::kTop, vec2(0.0f, -150.0f), vec2(1000.0f, 130.0f));
  ui::CoinCounter(inside, "Coins", ui::kTop, vec2(0.0f, -285.0f));

  SceneObject& view = ui::Node(inside, "List", ui::kCenter, vec2(0.0f, -20.0f), vec2(1060.0f, 1260.0f));
  auto& list = view.Add<engine::ScrollList>();
  SceneObject& content = view.AddChild("Content");
  auto& contentRect = content.Add<engine::UiRect>();
  contentRect.SetAnchors(vec2(0.5f, 1.0f), vec2(0.5f, 1.0f)).SetPlacement(vec2(0.0f), vec2(1060.0f, 0.0f));
  contentRect.pivot = vec2(0.5f, 1.0f);
  auto& grid = content.Add<CellGrid>();
  grid.cellSize = kSkinCellSize;
  list.content = contentRect;

  // The selector waits, hidden, until a cell is selected and takes it in.
  SceneObject& holder = ui::Stretch(inside, "Unselected");
  engine::UiRect& selector = BuildSelector(holder);
  holder.SetActive(false);

  auto& back = ui::MakeButton(inside, "Back", ui::Key{"shop.back"}, ui::kBottom, vec2(0.0f, 140.0f),
                              vec2(440.0f, 140.0f), ui::kQuiet);
  // The list is built once per scene life, so the shop closes by starting the scene again: the
  // menu returns, and a newly chosen pipe skin lines the new track.
  back.cancel = true;
  back.onClick.Subscribe([] {
    if (auto sounds = SoundManager::Instance()) sounds->ClickSound();
    engine::LoadScene(kGamePlaySceneIndex);
  });

  auto& shop = screen.Add<ShopManager>();
  shop.itemPrefab = SkinCellTemplate();
  shop.contentTransform = content;
  shop.selector = selector;
  shop.title = title;
  screen.SetActive(false);
  return shop;
}

AppRating& BuildRatingLayer(SceneObject& canvas) {
  SceneObject& layer = ui::Panel(canvas, "Rating");
  engine::Image& card = ui::Card(layer, "Card", ui::kCenter, vec2(0.0f, 40.0f), vec2(900.0f, 880.0f));
  SceneObject& box = card.Owner();
  ui::Text(box, "Title", ui::Key{"rating.title"}, ui::kTitleSize, ui::kTop, vec2(0.0f, -110.0f),
           vec2(820.0f, 120.0f));
  ui::Text(box, "Message", ui::Key{"rating.message"}, ui::kTextSize, ui::kTop, vec2(0.0f, -290.0f),
           vec2(780.0f, 200.0f));
  for (int i = 0; i < 5; ++i) {
    ui::Picture(box, "Star " + std::to_string(i + 1), engine::sprites::Star(), ui::kTop,
                vec2(static_cast<float>(i - 2) * 120.0f, -460.0f), vec2(100.0f));
  }
  auto& go = ui::MakeButton(box, "Rate", ui::Key{"rating.rate"}, ui::kBottom, vec2(0.0f, 230.0f),
                            vec2(600.0f, 150.0f));
  auto& close = ui::MakeButton(box, "Later", ui::Key{"rating.later"}, ui::kBottom, vec2(0.0f, 80.0f),
                               vec2(600.0f, 120.0f), ui::kQuiet);
  go.primary = true;
  close.cancel = true;
  auto& rating = layer.Add<AppRating>();
  rating.AndroidRatingURI = StorePageTemplate(LoadBuildSettings().ratingStore);
  rating.buttonGo = go;
  rating.buttonClose = close;
  layer.SetActive(false);
  return rating;
}

}  // namespace spinward
