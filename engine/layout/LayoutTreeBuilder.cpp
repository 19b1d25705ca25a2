/*
 * Walks the node tables of a verified layout file and creates the engine nodes for them. buildTree
 * puts the file on the nesting list and starts a Builder at the root table; build creates a node
 * through make, applies the properties that the kinds have in common, then recurses into the
 * children. A nested layout goes through the file cache and back into buildTree with the same
 * list, which is how cycles are found. Coordinates, sizes and scales are bounded on the way,
 * because the verifier checks the buffer's structure and not its values.
 */
#include "engine/layout/LayoutTreeBuilder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "LayoutSchema_generated.h"
#include "engine/core/Log.h"
#include "engine/layout/LayoutLimits.h"
#include "engine/layout/LayoutNodeKey.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace engine::layout_detail {

namespace schema = layout_file;

namespace {

// Counts the files on the nesting list, the outermost included: with eight of them being built, a
// ninth level is left empty.
constexpr std::size_t kMaxNesting = 8;
constexpr const char* kDefaultFont = "font/logotypejp_mp_m_1.ttf";
constexpr float kLargest = kLargestCoordinate;

// Infinities take the fallback, not the nearest bound. With the default bounds 30000 becomes
// 20000, while NaN and infinity give the fallback, which is returned unclamped.
float sane(float value, float fallback, float minimum = -kLargest, float maximum = kLargest) {
  return std::isfinite(value) ? std::clamp(value, minimum, maximum) : fallback;
}

// The fallback works per coordinate too: (NaN, 5) with a fallback of (1, 1) gives (1, 5).
Vec2 pointOr(const schema::Point* point, Vec2 fallback) {
  if (!point) return fallback;
  return {sane(point->x(), fallback.x), sane(point->y(), fallback.y)};
}

Color3 colorOf(const schema::Rgb* color, Color3 fallback = Color3::white()) {
  return color ? Color3{color->r(), color->g(), color->b()} : fallback;
}

std::string textOf(const flatbuffers::String* text, const char* fallback = "") {
  return text ? text->str() : std::string(fallback);
}

// An absent table stays distinct from insets that are all zero. Negative insets become 0.
std::optional<ui::SliceInsets> slicesOf(const schema::Insets* insets) {
  if (!insets) return std::nullopt;
  return ui::SliceInsets{sane(insets->left(), 0, 0), sane(insets->bottom(), 0, 0), sane(insets->right(), 0, 0),
                         sane(insets->top(), 0, 0)};
}

TextAlignment horizontalOf(schema::HorizontalAlignment alignment) {
  switch (alignment) {
    case schema::HorizontalAlignment::Left: return TextAlignment::Left;
    case schema::HorizontalAlignment::Right: return TextAlignment::Right;
    // Covers Center and also stored numbers that match no enumerator, which the verifier lets
    // through.
    default: return TextAlignment::Center;
  }
}

ui::VerticalAlignment verticalOf(schema::VerticalAlignment alignment) {
  switch (alignment) {
    case schema::VerticalAlignment::Top: return ui::VerticalAlignment::Top;
    case schema::VerticalAlignment::Bottom: return ui::VerticalAlignment::Bottom;
    default: return ui::VerticalAlignment::Center;
  }
}

// A size of 0 becomes 1, 9000 becomes 512, and NaN gives 32.
float fontSizeOf(float size) { return sane(size, 32, 1, 512); }

Ref<Node> makeSprite(const schema::Sprite& source) {
  Ref<Sprite> sprite = Sprite::create(source.image()->string_view());
  // A missing image leaves an empty sprite in its place.
  if (!sprite) sprite = engine::create<Sprite>();
  if (source.additive()) sprite->setBlendMode(BlendMode::Additive);
  return sprite;
}

Ref<Node> makeImageView(const schema::ImageView& source) {
  Ref<ui::ImageView> view = ui::ImageView::create(textOf(source.image()));
  view->setSlices(slicesOf(source.slices()));
  return view;
}

Ref<Node> makeText(const schema::Text& source) {
  Ref<ui::Text> text = ui::Text::create(textOf(source.text()), textOf(source.font(), kDefaultFont),
                                        fontSizeOf(source.font_size()));
  text->setTextColor(Color4(colorOf(source.text_color())));
  text->setTextHorizontalAlignment(horizontalOf(source.horizontal()));
  text->setTextVerticalAlignment(verticalOf(source.vertical()));
  // The color's presence turns the shadow on; an offset without a color is ignored. The color
  // carries no alpha, so the opacity is fixed at 160.
  if (source.shadow_color())
    text->setShadow(Color4(colorOf(source.shadow_color()), 160), pointOr(source.shadow_offset(), {2, -3}));
  return text;
}

Ref<Node> makeButton(const schema::Button& source) {
  Ref<ui::Button> button =
      ui::Button::create(textOf(source.normal()), textOf(source.pressed()), textOf(source.disabled()));
  button->setSlices(slicesOf(source.slices()));
  // Without a title, the title's font, size and color in the file are not applied.
  if (source.title()) {
    button->setTitleFontName(textOf(source.title_font(), kDefaultFont));
    button->setTitleFontSize(fontSizeOf(source.title_size()));
    button->setTitleText(source.title()->str());
    button->setTitleColor(colorOf(source.title_color()));
  }
  button->setEnabled(source.enabled());
  button->setTouchEnabled(source.touch_enabled());
  button->setSwallowTouches(source.swallow_touches());
  return button;
}

Ref<Node> makePanel(const schema::Panel& source) {
  Ref<ui::Layout> panel = ui::Layout::create();
  // Background kinds other than Solid, unknown numbers included, end up as None.
  panel->setBackgroundKind(source.background() == schema::PanelBackground::Solid ? ui::PanelBackground::Solid
                                                                                 : ui::PanelBackground::None);
  panel->setBackgroundColor(colorOf(source.background_color()));
  panel->setBackgroundOpacity(source.background_opacity());
  // The slices matter only together with an image.
  if (source.image()) panel->setBackgroundImage(source.image()->string_view(), slicesOf(source.slices()));
  panel->setTouchEnabled(source.touch_enabled());
  panel->setSwallowTouches(source.swallow_touches());
  panel->setClippingEnabled(source.clipping());
  return panel;
}

Ref<Node> makeListView(const schema::ListView& source) {
  Ref<ui::ListView> list = ui::ListView::create();
  list->setItemsMargin(sane(source.spacing(), 0, 0));
  list->setPagingEnabled(source.paging());
  list->setTouchEnabled(source.touch_enabled());
  list->setSwallowTouches(source.swallow_touches());
  return list;
}

Ref<Node> makeParticles(const schema::ParticleEmitter& source) {
  if (Ref<ParticleSystem> system = ParticleSystem::create(source.file()->string_view())) return system;
  // A plain node stands in for a failed particle system, so that the name, position, timeline key
  // and children from the file still have a node to go to.
  return engine::create<Node>();
}

// Builds the nodes of a single file. It holds references to the file and the nesting list, so both
// have to outlive it; buildTree uses it as a temporary.
class Builder {
 public:
  Builder(const LayoutFile& file, std::vector<std::string>& nesting) : file_(file), nesting_(nesting) {}

  // Recursion can't go deeper than the table depth that the verifier accepted in
  // LayoutFile::fromBytes.
  Ref<Node> build(const schema::Node& source) {
    Vec2 anchor;
    Ref<Node> node = make(source, anchor);
    node->setName(textOf(source.name()));
    node->setTag(source.tag());
    // The size means different things by kind: for a text it is the area to lay the text out in, a
    // sprite ignores it, and other nodes take it as their content size.
    if (const schema::Extent* size = source.size()) {
      const Size extent(sane(size->width(), 0, 0), sane(size->height(), 0, 0));
      if (auto* text = dynamic_cast<ui::Text*>(node.get())) text->setTextAreaSize(extent);
      else if (!dynamic_cast<Sprite*>(node.get())) node->setContentSize(extent);
    }
    // The fallback anchor is the one that make chose for the kind, so this can't come before make.
    node->setAnchorPoint(pointOr(source.anchor(), anchor));
    node->setPosition(pointOr(source.position(), {0, 0}));
    const Vec2 scale = pointOr(source.scale(), {1, 1});
    // pointOr bounds to coordinate limits, which are far too wide for a scale: a stored 30000
    // comes out of it as 20000 and is cut to 50 here.
    node->setScale(std::clamp(scale.x, -kLargestScale, kLargestScale), std::clamp(scale.y, -kLargestScale, kLargestScale));
    node->setRotation(sane(source.rotation(), 0));
    node->setVisible(source.visible());
    node->setOpacity(source.opacity());
    // Without a stored color the node keeps the one it was created with, instead of being set to
    // white.
    if (source.color()) node->setColor(colorOf(source.color()));
    node->setLocalZOrder(source.z_order());
    // Key 0 means that no timeline track refers to the node. The path goes with the key because
    // files nested in each other may use the same numbers.
    if (source.key() != 0) node->addComponent(std::make_unique<LayoutNodeKey>(file_.path(), source.key()));
    if (source.children()) {
      auto* list = dynamic_cast<ui::ListView*>(node.get());
      for (const schema::Node* childSource : *source.children()) {
        Ref<Node> child = build(*childSource);
        // List items go in through the list's own call, in file order and without passing a z
        // order. For other parents, the child's build has already set the z order that is passed
        // on.
        if (list) list->pushBackItem(child);
        else node->addChild(child, child->getLocalZOrder());
      }
    }
    return node;
  }

 private:
  // A kind whose table is absent (the verifier allows that) is a plain node.
  Ref<Node> make(const schema::Node& source, Vec2& anchor) {
    // Sprites, images, texts and buttons are anchored at their center by default; the kinds tested
    // after the second assignment, and plain nodes, at {0, 0}. The kind_as_ calls give null for a
    // union of another type, so the order of tests within each group doesn't matter.
    anchor = {0.5f, 0.5f};
    if (const auto* sprite = source.kind_as_Sprite()) return makeSprite(*sprite);
    if (const auto* image = source.kind_as_ImageView()) return makeImageView(*image);
    if (const auto* text = source.kind_as_Text()) return makeText(*text);
    if (const auto* button = source.kind_as_Button()) return makeButton(*button);
    anchor = {0, 0};
    if (const auto* panel = source.kind_as_Panel()) return makePanel(*panel);
    if (const auto* list = source.kind_as_ListView()) return makeListView(*list);
    if (const auto* particles = source.kind_as_ParticleEmitter()) return makeParticles(*particles);
    if (const auto* nested = source.kind_as_NestedLayout()) return makeNested(*nested);
    return engine::create<Node>();
  }

  // The holder takes the properties that the outer file gives this node, while the nested root
  // below it keeps those from its own file. On failure the holder is returned empty, and the rest
  // of the outer tree is still built.
  Ref<Node> makeNested(const schema::NestedLayout& source) {
    Ref<Node> holder = engine::create<Node>();
    const std::string name = source.file()->str();
    // This pointer keeps the nested file alive while its tree is built.
    const auto nested = LayoutFileCache::shared().get(name);
    if (!nested) return holder;
    // Compares resolved paths, so a different spelling of a name doesn't hide a cycle. If A nests
    // B and B nests A, the list holds A and B when A comes up again, and that inner A is left
    // empty.
    if (nesting_.size() >= kMaxNesting ||
        std::find(nesting_.begin(), nesting_.end(), nested->path()) != nesting_.end()) {
      logLine("layout %s: nesting %s again would never end; left empty", file_.path().c_str(), name.c_str());
      return holder;
    }
    Ref<Node> root = buildTree(*nested, nesting_);
    // Gives the holder the nested layout's size by default; build replaces it if the outer file
    // stores a size for this node.
    holder->setContentSize(root->getContentSize());
    holder->addChild(root);
    return holder;
  }

  const LayoutFile& file_;
  std::vector<std::string>& nesting_;
};

}  // namespace

Ref<Node> buildTree(const LayoutFile& file, std::vector<std::string>& nesting) {
  // Pushed before building so that a file nesting itself finds its own path, and popped afterwards
  // so that siblings may nest the same file side by side.
  nesting.push_back(file.path());
  // Reads without further checks, relying on LayoutFile::fromBytes having verified these bytes.
  const schema::Layout* layout = schema::GetSizePrefixedLayout(file.bytes().data());
  Ref<Node> root = Builder(file, nesting).build(*layout->root());
  nesting.pop_back();
  return root;
}

}  // namespace engine::layout_detail
