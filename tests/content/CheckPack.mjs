// Checks a built content pack against the records the game reads from it.
//   node CheckPack.mjs PACK_DIR SOURCE_DIR [--small]
// Prints one line per failed check and exits 1 if any failed.

import fs from "node:fs";
import path from "node:path";

const [packDir, sourceDir, mode] = process.argv.slice(2);
const small = mode === "--small";
const failures = [];
const check = (ok, message) => {
    if (!ok) failures.push(message);
    return ok;
};

const readJson = (file) => {
    try {
        return JSON.parse(fs.readFileSync(file, "utf8"));
    } catch (err) {
        check(false, `${path.relative(packDir, file)}: ${err.message}`);
        return null;
    }
};

const sameKeys = (record, keys) => record !== null && typeof record === "object" &&
    JSON.stringify(Object.keys(record)) === JSON.stringify(keys);

// Width and height from a JPEG's start-of-frame marker, or null when the file is no JPEG.
function jpegSize(file) {
    const data = fs.readFileSync(file);
    if (data.length < 4 || data[0] !== 0xff || data[1] !== 0xd8) return null;
    for (let at = 2; at + 9 < data.length;) {
        if (data[at] !== 0xff) return null;
        const marker = data[at + 1];
        if (marker >= 0xc0 && marker <= 0xc3) return [data.readUInt16BE(at + 7), data.readUInt16BE(at + 5)];
        at += 2 + data.readUInt16BE(at + 2);
    }
    return null;
}

const isPng = (file) => fs.existsSync(file) && fs.readFileSync(file).subarray(0, 8).equals(
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));

// ---- the source list: the whole library, whatever was built
const library = readJson(path.join(sourceDir, "content/library.json"));
const allPictures = library.categories.flatMap((c) => c.pictures);
check(library.categories.length >= 8, `library has ${library.categories.length} categories, wants at least 8`);
check(allPictures.length >= 96, `library has ${allPictures.length} pictures, wants at least 96`);
check(new Set(allPictures.map((p) => p.id)).size === allPictures.length, "library picture ids repeat");

// ---- title data
const titleDir = path.join(packDir, "TitleData");
const keys = ["AdsSettings", "Categories", "CrossPromoSettings", "GeneralGameSettings"];
check(JSON.stringify(fs.readdirSync(titleDir).sort()) === JSON.stringify(keys.map((k) => `${k}.json`)),
    `TitleData holds ${fs.readdirSync(titleDir).join(", ")}`);

const cmake = fs.readFileSync(path.join(sourceDir, "CMakeLists.txt"), "utf8");
const version = cmake.match(/project\(Quiltora VERSION ([\d.]+)/)[1];
const general = readJson(path.join(titleDir, "GeneralGameSettings.json"));
check(sameKeys(general, ["AvailableVersion"]) && general.AvailableVersion === version,
    `GeneralGameSettings is ${JSON.stringify(general)}, wants AvailableVersion ${version}`);

const categories = readJson(path.join(titleDir, "Categories.json"));
const pictureIds = [];
if (check(sameKeys(categories, ["CategoryData"]) && Array.isArray(categories.CategoryData),
    "Categories wants exactly a CategoryData list")) {
    const list = categories.CategoryData;
    check(list.length === library.categories.length, `${list.length} categories built of ${library.categories.length}`);
    for (const c of list) {
        const where = `category ${JSON.stringify(c.Name)}`;
        if (!check(sameKeys(c, ["Id", "OrderId", "Name", "Items"]), `${where} has members ${Object.keys(c)}`)) continue;
        check(Number.isInteger(c.Id) && Number.isInteger(c.OrderId), `${where}: Id and OrderId must be integers`);
        check(typeof c.Name === "string" && c.Name.trim() !== "", `${where}: empty name`);
        check(Array.isArray(c.Items) && c.Items.length === (small ? 2 : library.categories.find((l) => l.id === c.Id)
            ?.pictures.length), `${where}: ${c.Items?.length} items`);
        for (const id of c.Items ?? []) {
            check(Number.isInteger(id) && id >= 1 && id < 100000, `${where}: item ${id} is no library id`);
            pictureIds.push(id);
        }
    }
    const orders = list.map((c) => c.OrderId);
    check(orders.every((o, i) => i === 0 || o > orders[i - 1]), `OrderId not strictly rising: ${orders}`);
    check(new Set(list.map((c) => c.Id)).size === list.length, "category ids repeat");
    check(new Set(pictureIds).size === pictureIds.length, "an item is in two categories");
}

// ---- every item has its picture, and only items have one
const picturesDir = path.join(packDir, "Pictures");
for (const id of pictureIds) {
    const file = path.join(picturesDir, `${id}.jpg`);
    if (!check(fs.existsSync(file), `item ${id} has no Pictures/${id}.jpg`)) continue;
    const size = jpegSize(file);
    if (!check(size !== null, `Pictures/${id}.jpg is not a JPEG`)) continue;
    const [w, h] = size;
    check(Math.min(w, h) >= 512 && h >= w, `Pictures/${id}.jpg is ${w}x${h}, wants square or portrait, 512 px or more`);
}
const extra = fs.readdirSync(picturesDir).filter((f) => !pictureIds.includes(Number(path.basename(f, ".jpg"))));
check(extra.length === 0, `Pictures holds files no category lists: ${extra}`);

// ---- ads and cross-promotion
const ads = readJson(path.join(titleDir, "AdsSettings.json"));
const adKeys = ["AppId", "Banner", "Interstitial", "Rewarded", "AppOpen"];
const adNames = [...adKeys.map((k) => `${k}_Android`), ...adKeys.map((k) => `${k}_iOS`)];
check(sameKeys(ads, adNames) && adNames.every((k) => typeof ads[k] === "string" && ads[k] !== ""),
    `AdsSettings wants the ten unit ids, got ${JSON.stringify(ads)}`);

const promos = readJson(path.join(titleDir, "CrossPromoSettings.json"));
const promoKeys = ["Id", "Enabled", "BannerName", "DescriptionText", "StoreLinkAndroid", "StoreLinkIos"];
const hasPromos = sameKeys(promos, ["CrossPromo"]) && Array.isArray(promos.CrossPromo) && promos.CrossPromo.length > 0;
if (check(hasPromos, "CrossPromoSettings wants a non-empty CrossPromo list")) {
    for (const p of promos.CrossPromo) {
        if (!check(sameKeys(p, promoKeys), `cross-promotion has members ${Object.keys(p)}`)) continue;
        check(Number.isInteger(p.Id) && typeof p.Enabled === "boolean" && p.DescriptionText !== "",
            `cross-promotion ${p.Id}: bad Id, Enabled or DescriptionText`);
        check(/^https:\/\//.test(p.StoreLinkAndroid) && /^https:\/\//.test(p.StoreLinkIos),
            `cross-promotion ${p.Id}: store links must be https`);
        const banner = path.join(packDir, "CrossPromos", `${p.BannerName}.jpg`);
        check(fs.existsSync(banner) && jpegSize(banner) !== null, `banner ${p.BannerName}.jpg missing or no JPEG`);
    }
}

// ---- credits and contact sheet
const creditsFile = path.join(packDir, "CREDITS.md");
if (check(fs.existsSync(creditsFile), "CREDITS.md missing")) {
    const credits = fs.readFileSync(creditsFile, "utf8");
    const lock = readJson(path.join(sourceDir, "content/package-lock.json"));
    for (const name of Object.keys(lock.packages[""].dependencies)) {
        const pinned = lock.packages[`node_modules/${name}`].version;
        check(credits.includes(`\`${name}\` ${pinned}`), `CREDITS.md does not credit ${name} ${pinned}`);
    }
    for (const id of pictureIds) check(credits.includes(`\n| ${id} |`), `CREDITS.md has no row for picture ${id}`);
}
check(isPng(path.join(packDir, "ContactSheet.png")), "ContactSheet.png missing or no PNG");

for (const f of failures) console.log(`FAIL ${f}`);
console.log(failures.length === 0 ? `pack ${packDir}: all checks hold (${pictureIds.length} pictures)` : "");
process.exit(failures.length === 0 ? 0 : 1);
