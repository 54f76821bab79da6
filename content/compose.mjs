// Composes the content pack from library.json: every library picture as Pictures/{id}.jpg, the
// cross-promotion banners, the title-data records, the credits and a contact sheet. Called by
// build.sh, which owns the stamp, the npm install and the move into place; this script only writes
// into --out.
//
//   node compose.mjs --out DIR --version X.Y.Z [--small] [--jobs N]

import { execFile } from "node:child_process";
import { promisify } from "node:util";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));
const convert = process.env.QUILTORA_CONVERT || "convert";
// Pictures are composed in parallel, so each ImageMagick call keeps to one thread.
process.env.MAGICK_THREAD_LIMIT ??= "1";

// ---------------------------------------------------------------- arguments

function parseArgs(argv) {
    const args = { out: "", version: "", small: false, jobs: os.cpus().length };
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (a === "--small") args.small = true;
        else if (a === "--out") args.out = argv[++i] ?? "";
        else if (a === "--version") args.version = argv[++i] ?? "";
        else if (a === "--jobs") args.jobs = Math.max(1, parseInt(argv[++i] ?? "1", 10) || 1);
        else throw new Error(`unknown argument "${a}"`);
    }
    if (!args.out) throw new Error("missing --out DIR");
    if (!/^\d+(\.\d+)*$/.test(args.version)) throw new Error(`version "${args.version}" is not dotted numbers`);
    return args;
}

// ---------------------------------------------------------------- sources

const kArtSets = {
    twemoji: {
        file: (code) => path.join(here, "node_modules/@discordapp/twemoji/dist/svg", `${code.toLowerCase()}.svg`),
        licence: "CC-BY-4.0",
    },
    openmoji: {
        file: (code) => path.join(here, "node_modules/openmoji/color/svg", `${code.toUpperCase()}.svg`),
        licence: "CC-BY-SA-4.0",
    },
};

function artFile(art) {
    const [set, code] = String(art).split("/");
    const source = Object.hasOwn(kArtSets, set) ? kArtSets[set] : null;
    if (!source || !/^[0-9a-fA-F]+(-[0-9a-fA-F]+)*$/.test(code ?? "")) throw new Error(`unknown art "${art}"`);
    const file = source.file(code);
    if (!fs.existsSync(file)) throw new Error(`art "${art}" not found at ${path.relative(here, file)}`);
    return file;
}

// The art's own SVG, split into its view box and its inner markup, to be nested into a composition.
function loadArt(art) {
    const text = fs.readFileSync(artFile(art), "utf8");
    const open = text.match(/<svg\b[^>]*>/);
    const close = text.lastIndexOf("</svg>");
    const box = open?.[0].match(/viewBox="([-\d.\s,]+)"/);
    if (!open || close < 0 || !box) throw new Error(`art "${art}" is not an SVG with a view box`);
    const viewBox = box[1].trim().split(/[\s,]+/).map(Number);
    if (viewBox.length !== 4 || !(viewBox[2] > 0 && viewBox[3] > 0)) throw new Error(`art "${art}" has a bad view box`);
    return { viewBox, body: text.slice(open.index + open[0].length, close) };
}

function openMojiAuthors() {
    const file = path.join(here, "node_modules/openmoji/data/openmoji.json");
    const authors = new Map();
    for (const entry of JSON.parse(fs.readFileSync(file, "utf8"))) authors.set(entry.hexcode, entry.openmoji_author);
    return authors;
}

// Checks the hand-written library list, so that a slip fails the build instead of the game.
function validateLibrary(lib) {
    const pictureIds = new Set();
    const categoryIds = new Set();
    const orders = new Set();
    for (const c of lib.categories) {
        if (!Number.isInteger(c.id) || categoryIds.has(c.id)) throw new Error(`category id ${c.id} is not unique`);
        if (!Number.isInteger(c.order) || orders.has(c.order))
            throw new Error(`category order ${c.order} is not unique`);
        categoryIds.add(c.id);
        orders.add(c.order);
        if (!c.name || !Array.isArray(c.pictures) || c.pictures.length === 0)
            throw new Error(`category ${c.id} needs a name and pictures`);
        for (const p of c.pictures) {
            if (!Number.isInteger(p.id) || p.id < 1 || p.id >= 100000)
                throw new Error(`picture id ${p.id} must be within 1 ... 99999`);
            if (pictureIds.has(p.id)) throw new Error(`picture id ${p.id} is used twice`);
            pictureIds.add(p.id);
            artFile(p.art);
        }
    }
    const banners = new Set();
    for (const promo of lib.crossPromos) {
        if (!/^[a-z0-9_]+$/.test(promo.banner) || banners.has(promo.banner))
            throw new Error(`banner name "${promo.banner}" must be unique lower-case letters, digits and _`);
        banners.add(promo.banner);
        if (!Array.isArray(promo.motifs) || promo.motifs.length !== 3)
            throw new Error(`banner "${promo.banner}" needs three motifs`);
        promo.motifs.forEach(artFile);
    }
}

// ---------------------------------------------------------------- PNG reading (RGBA, 8 bits, as rsvg writes it)

function decodePng(buffer) {
    if (buffer.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
    let width = 0, height = 0;
    const idat = [];
    for (let at = 8; at < buffer.length;) {
        const length = buffer.readUInt32BE(at);
        const type = buffer.toString("latin1", at + 4, at + 8);
        const data = buffer.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            if (data[8] !== 8 || data[9] !== 6 || data[12] !== 0) throw new Error("PNG is not 8-bit RGBA");
        } else if (type === "IDAT") idat.push(data);
        else if (type === "IEND") break;
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * 4;
    const pixels = Buffer.alloc(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = pixels.subarray(y * stride, (y + 1) * stride);
        const prev = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : null;
        for (let x = 0; x < stride; x++) {
            const a = x >= 4 ? out[x - 4] : 0;
            const b = prev ? prev[x] : 0;
            const c = prev && x >= 4 ? prev[x - 4] : 0;
            let v = line[x];
            if (filter === 1) v += a;
            else if (filter === 2) v += b;
            else if (filter === 3) v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out[x] = v & 255;
        }
    }
    return { width, height, pixels };
}

// ---------------------------------------------------------------- colour

function rgbToHsl(r, g, b) {
    r /= 255; g /= 255; b /= 255;
    const max = Math.max(r, g, b), min = Math.min(r, g, b);
    const l = (max + min) / 2;
    if (max === min) return [0, 0, l];
    const d = max - min;
    const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    let h;
    if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
    else if (max === g) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    return [h * 60, s, l];
}

function hslToRgb(h, s, l) {
    h = ((h % 360) + 360) % 360;
    const k = (n) => (n + h / 30) % 12;
    const a = s * Math.min(l, 1 - l);
    const f = (n) => l - a * Math.max(-1, Math.min(k(n) - 3, Math.min(9 - k(n), 1)));
    return [f(0), f(8), f(4)].map((x) => Math.round(x * 255));
}

const hex = (rgb) => `#${rgb.map((x) => x.toString(16).padStart(2, "0")).join("")}`;

function rgbToLab([r, g, b]) {
    const lin = (c) => ((c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
    const [R, G, B] = [lin(r), lin(g), lin(b)];
    const f = (t) => (t > 0.008856 ? Math.cbrt(t) : 7.787 * t + 16 / 116);
    const x = f((0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047);
    const y = f(0.2126 * R + 0.7152 * G + 0.0722 * B);
    const z = f((0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883);
    return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
}

const deltaE = (p, q) => Math.hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);

function hueDistance(a, b) {
    const d = Math.abs(a - b) % 360;
    return d > 180 ? 360 - d : d;
}

// What the background has to respect, from a raster of the motif on transparency: its bounding box,
// its main hue and the colours along its outline (those meet the background once stitched).
function analyseMotif({ width, height, pixels }) {
    const alpha = (x, y) => (x < 0 || y < 0 || x >= width || y >= height ? 0 : pixels[(y * width + x) * 4 + 3]);
    const bins = new Float64Array(24);
    const outline = [];
    let left = width, top = height, right = -1, bottom = -1, opaque = 0;
    for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
            const i = (y * width + x) * 4;
            if (pixels[i + 3] > 16) {
                left = Math.min(left, x); right = Math.max(right, x);
                top = Math.min(top, y); bottom = Math.max(bottom, y);
            }
            if (pixels[i + 3] < 200) continue;
            opaque++;
            const rgb = [pixels[i], pixels[i + 1], pixels[i + 2]];
            const [h, s, l] = rgbToHsl(...rgb);
            if (s > 0.25 && l > 0.18 && l < 0.85) bins[Math.floor(h / 15) % 24] += s;
            const edge = alpha(x - 2, y) < 128 || alpha(x + 2, y) < 128 ||
                alpha(x, y - 2) < 128 || alpha(x, y + 2) < 128;
            if (edge) outline.push(rgbToLab(rgb));
        }
    }
    if (right < 0) throw new Error("motif is empty");
    const around = (j) => bins[(j + 23) % 24] * 0.5 + bins[j] + bins[(j + 1) % 24] * 0.5;
    let best = 0;
    for (let i = 1; i < 24; i++) if (around(i) > around(best)) best = i;
    const chroma = bins.reduce((a, b) => a + b, 0);
    return {
        box: [left / width, top / height, (right + 1) / width, (bottom + 1) / height],
        hue: chroma > opaque * 0.08 ? best * 15 + 7.5 : null,
        outline,
    };
}

// Grounds a picture may get: pale tints, cloth tones of plain and Aida fabrics, and a few calm
// mid-tones for motifs whose outline is itself pale.
// Hue in degrees, saturation and lightness from 0 to 1.
const kCloths = [
    [42, 0.55, 0.9], // cream
    [30, 0.3, 0.87], // linen
    [95, 0.22, 0.86], // sage
    [205, 0.32, 0.89], // mist
    [345, 0.42, 0.92], // blush
    [260, 0.26, 0.9], // lavender
];
const kDeepTones = [
    [212, 0.34, 0.66], // dusty blue
    [140, 0.24, 0.62], // moss
    [184, 0.3, 0.6], // teal
    [350, 0.34, 0.7], // old rose
    [266, 0.28, 0.68], // heather
    [26, 0.5, 0.72], // apricot
];

// Picks a calm ground per picture. In turn by id: a pale tint of the motif's hue, its pale complement
// or the cloth tone furthest from it; the first of these, then of the mid-tones, that stays clear of
// the motif's outline wins, so the silhouette survives a few-colour pattern.
function chooseBackground(id, motif) {
    const hue = motif.hue;
    const far = (tones) =>
        [...tones].sort((a, b) => (hue === null ? 0 : hueDistance(b[0], hue) - hueDistance(a[0], hue)));
    const pale = hue === null
        ? [kCloths[id % kCloths.length], ...kCloths]
        : [[[hue, 0.42, 0.88], [hue + 180, 0.3, 0.87], far(kCloths)[0]][id % 3],
            [hue + 180, 0.3, 0.87], [hue, 0.42, 0.88], ...far(kCloths)];
    const candidates = [...pale, ...far(kDeepTones)];
    const clash = ([h, s, l]) => {
        const lab = rgbToLab(hslToRgb(h, s, l));
        const close = motif.outline.filter((c) => deltaE(c, lab) < 24).length;
        return close / Math.max(1, motif.outline.length);
    };
    let chosen = candidates[0], least = Infinity;
    for (const c of candidates) {
        const score = clash(c);
        if (score < 0.06) { chosen = c; break; }
        if (score < least) { least = score; chosen = c; }
    }
    const [h, s, l] = chosen;
    return { centre: hex(hslToRgb(h, s, Math.min(0.95, l + 0.035))), edge: hex(hslToRgb(h, s, l - 0.035)) };
}

// ---------------------------------------------------------------- pictures

const kSquare = [768, 768];
const kPortrait = [672, 896];
const kMotifShare = 0.76; // of the canvas, so a 40-cell pattern gives the motif about 30 cells
const kAnalysisSize = 256;
const kSvgNamespaces = `xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"`;

// The motif's SVG nested into a composition, its drawn part (not its empty margin) fitted into a box.
function nestedArt(art, box, [x, y, w, h]) {
    const [vx, vy, vw, vh] = art.viewBox;
    const view = [vx + box[0] * vw, vy + box[1] * vh, (box[2] - box[0]) * vw, (box[3] - box[1]) * vh];
    return `<svg x="${x}" y="${y}" width="${w}" height="${h}" viewBox="${view.map((v) => v.toFixed(3)).join(" ")}" ` +
        `preserveAspectRatio="xMidYMid meet" overflow="visible">${art.body}</svg>`;
}

async function rasteriseMotif(art, work, name) {
    const file = path.join(work, `${name}.svg`);
    const [vx, vy, vw, vh] = art.viewBox;
    // Raster and view box share one aspect, so the box found on the raster maps back onto the view box.
    const [w, h] = vw >= vh
        ? [kAnalysisSize, Math.ceil((kAnalysisSize * vh) / vw)]
        : [Math.ceil((kAnalysisSize * vw) / vh), kAnalysisSize];
    fs.writeFileSync(file, `<svg ${kSvgNamespaces} ` +
        `width="${w}" height="${h}" viewBox="${vx} ${vy} ${vw} ${vh}" preserveAspectRatio="none">${art.body}</svg>`);
    const { stdout } = await run("rsvg-convert", ["-f", "png", file], { encoding: "buffer", maxBuffer: 1 << 24 });
    return analyseMotif(decodePng(stdout));
}

async function renderJpeg(svg, work, name, jpeg, thumb) {
    const file = path.join(work, `${name}.svg`);
    const png = path.join(work, `${name}.png`);
    fs.writeFileSync(file, svg);
    await run("rsvg-convert", ["-o", png, file]);
    const args = [png, "-strip", "-quality", "92", "-sampling-factor", "1x1"];
    if (thumb) args.push("-write", jpeg, "-thumbnail", "150x150", thumb);
    else args.push(jpeg);
    await run(convert, args);
}

async function composePicture(picture, work, out) {
    const art = loadArt(picture.art);
    const motif = await rasteriseMotif(art, work, `motif-${picture.id}`);
    const [bl, bt, br, bb] = motif.box;
    const aspect = ((bb - bt) * art.viewBox[3]) / ((br - bl) * art.viewBox[2]);
    const [w, h] = aspect > 1.2 ? kPortrait : kSquare;
    const bg = chooseBackground(picture.id, motif);
    const [mw, mh] = [w * kMotifShare, h * kMotifShare];
    const svg = `<svg ${kSvgNamespaces} width="${w}" height="${h}">` +
        `<defs><radialGradient id="ground" cx="50%" cy="45%" r="75%">` +
        `<stop offset="0" stop-color="${bg.centre}"/><stop offset="1" stop-color="${bg.edge}"/>` +
        `</radialGradient></defs>` +
        `<rect width="${w}" height="${h}" fill="url(#ground)"/>` +
        nestedArt(art, motif.box, [(w - mw) / 2, (h - mh) / 2, mw, mh]) + `</svg>`;
    await renderJpeg(svg, work, `picture-${picture.id}`, path.join(out, `${picture.id}.jpg`),
        path.join(work, "thumbs", `${picture.id}.png`));
    return { id: picture.id, width: w, height: h };
}

// ---------------------------------------------------------------- banners

async function fontFamily() {
    for (const family of ["Comfortaa", "Quicksand"]) {
        try {
            const { stdout } = await run("fc-match", ["-f", "%{family}", family]);
            if (stdout.split(",").includes(family)) return family;
        } catch {
            // no fontconfig: the banners fall back to the default sans face
        }
    }
    return "sans-serif";
}

// Width in pixels of a line set in the banner face, so that a long name can be set smaller.
async function textWidth(text, family, size, file) {
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="${size * 2}"><text x="0" y="${size}" ` +
        `font-size="${size}" font-family="${escapeXml(family)}" font-weight="bold">${escapeXml(text)}</text></svg>`;
    fs.writeFileSync(file, svg);
    const { stdout } = await run("rsvg-convert", ["-f", "png", file], { encoding: "buffer", maxBuffer: 1 << 24 });
    const { box } = analyseMotif(decodePng(stdout));
    return Math.max(1, (box[2] - box[0]) * 2000);
}

const escapeXml = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// A wide banner for another app of ours: its three motifs on a soft ground, its name and tag line.
async function composeBanner(promo, work, outDir, family) {
    const [w, h] = [1024, 512];
    const arts = promo.motifs.map(loadArt);
    const motifs = [];
    for (const [i, art] of arts.entries()) motifs.push(await rasteriseMotif(art, work, `banner-${promo.banner}-${i}`));
    const hue = motifs[0].hue ?? 200;
    const [top, bottom, ink, disc] = [[hue + 150, 0.45, 0.9], [hue + 190, 0.4, 0.8], [hue + 180, 0.35, 0.25],
        [hue + 150, 0.5, 0.96]].map((c) => hex(hslToRgb(...c)));
    const font = `font-family="${escapeXml(family)}" font-weight="bold" fill="${ink}"`;
    const titleWidth = await textWidth(promo.title, family, 66, path.join(work, `title-${promo.banner}.svg`));
    const titleSize = Math.min(66, Math.floor((66 * 470) / titleWidth));
    const svg = `<svg ${kSvgNamespaces} width="${w}" height="${h}">` +
        `<defs><linearGradient id="ground" x1="0" y1="0" x2="1" y2="1">` +
        `<stop offset="0" stop-color="${top}"/><stop offset="1" stop-color="${bottom}"/></linearGradient></defs>` +
        `<rect width="${w}" height="${h}" fill="url(#ground)"/>` +
        `<circle cx="262" cy="256" r="210" fill="${disc}" opacity="0.7"/>` +
        nestedArt(arts[0], motifs[0].box, [112, 106, 300, 300]) +
        nestedArt(arts[1], motifs[1].box, [40, 40, 150, 150]) +
        nestedArt(arts[2], motifs[2].box, [340, 330, 130, 130]) +
        `<text x="520" y="220" font-size="${titleSize}" ${font}>${escapeXml(promo.title)}</text>` +
        `<text x="522" y="282" font-size="30" ${font} opacity="0.85">${escapeXml(promo.tagline)}</text>` +
        `<rect x="522" y="332" width="230" height="64" rx="32" fill="#ffffff" stroke="${ink}" stroke-width="2"/>` +
        `<text x="637" y="374" font-size="28" text-anchor="middle" ${font}>Play now</text></svg>`;
    await renderJpeg(svg, work, `banner-${promo.banner}`, path.join(outDir, `${promo.banner}.jpg`), null);
}

// ---------------------------------------------------------------- catalogue and credits

function writeJson(file, value) {
    // Number lists stay on one line; everything else is indented for people reading the pack.
    const text = JSON.stringify(value, null, 2).replace(/\[\s+(-?\d+(?:,\s+-?\d+)*)\s+\]/g, (_, list) =>
        `[${list.split(/,\s*/).join(", ")}]`);
    fs.writeFileSync(file, text + "\n");
}

function catalogue(lib, builtIds, version) {
    return {
        GeneralGameSettings: { AvailableVersion: version },
        Categories: {
            CategoryData: [...lib.categories]
                .sort((a, b) => a.order - b.order)
                .map((c) => ({
                    Id: c.id,
                    OrderId: c.order,
                    Name: c.name,
                    Items: c.pictures.map((p) => p.id).filter((id) => builtIds.has(id)),
                }))
                .filter((c) => c.Items.length > 0),
        },
        AdsSettings: { ...lib.ads },
        CrossPromoSettings: {
            CrossPromo: lib.crossPromos.map((p) => ({
                Id: p.id,
                Enabled: p.enabled,
                BannerName: p.banner,
                DescriptionText: p.description,
                StoreLinkAndroid: p.android,
                StoreLinkIos: p.ios,
            })),
        },
    };
}

function pictureCredits(lib, builtIds) {
    const authors = openMojiAuthors();
    const rows = ["", "## Pictures in this pack", "",
        "| id | picture | category | artwork | licence | author |", "|---|---|---|---|---|---|"];
    for (const c of lib.categories) {
        for (const p of c.pictures.filter((q) => builtIds.has(q.id))) {
            const [set, code] = p.art.split("/");
            const author = set === "openmoji"
                ? `${authors.get(code.toUpperCase()) || "OpenMoji contributors"} (OpenMoji)`
                : "Twemoji contributors";
            rows.push(`| ${p.id} | ${p.name} | ${c.name} | ${set} ${code} | ${kArtSets[set].licence} | ${author} |`);
        }
    }
    const banner = (p) => `${p.title} (${p.motifs.join(", ")})`;
    rows.push("", `Cross-promotion banners: ${lib.crossPromos.map(banner).join("; ")}.`, "");
    return rows.join("\n");
}

// One PNG of every picture as a thumbnail labelled with its id (the thumbnail's file name), in
// catalogue order, to look the library over.
async function contactSheet(thumbs, family, file) {
    const columns = Math.ceil(Math.sqrt(thumbs.length * 1.2));
    let font = [];
    try {
        const { stdout } = await run("fc-match", ["-f", "%{file}", family]);
        if (stdout) font = ["-font", stdout];
    } catch {
        // ImageMagick's default font serves
    }
    await run("montage", [
        ...font, "-pointsize", "14", "-fill", "#555555",
        "-label", "%t", ...thumbs,
        "-tile", `${columns}x`, "-geometry", "150x150+6+6", "-background", "#f4f1ea", "-depth", "8", file,
    ], { maxBuffer: 1 << 24 });
}

// ---------------------------------------------------------------- main

async function pool(items, jobs, fn) {
    const results = new Array(items.length);
    let next = 0;
    const worker = async () => {
        while (next < items.length) {
            const i = next++;
            results[i] = await fn(items[i]);
        }
    };
    await Promise.all(Array.from({ length: Math.min(jobs, items.length) }, worker));
    return results;
}

async function main() {
    const args = parseArgs(process.argv.slice(2));
    const lib = JSON.parse(fs.readFileSync(path.join(here, "library.json"), "utf8"));
    validateLibrary(lib);

    // The small pack keeps the first two pictures of every category: the whole shape, little work.
    const chosen = lib.categories.flatMap((c) => (args.small ? c.pictures.slice(0, 2) : c.pictures));
    const builtIds = new Set(chosen.map((p) => p.id));
    const out = path.resolve(args.out);
    const work = fs.mkdtempSync(path.join(os.tmpdir(), "quiltora-content-"));
    try {
        fs.mkdirSync(path.join(work, "thumbs"));
        const dirs = { pictures: "Pictures", banners: "CrossPromos", titleData: "TitleData" };
        for (const key of Object.keys(dirs)) {
            dirs[key] = path.join(out, dirs[key]);
            fs.mkdirSync(dirs[key], { recursive: true });
        }
        const family = await fontFamily();
        const pictures = await pool(chosen, args.jobs, (p) => composePicture(p, work, dirs.pictures));
        await pool(lib.crossPromos, args.jobs, (p) => composeBanner(p, work, dirs.banners, family));

        for (const [key, record] of Object.entries(catalogue(lib, builtIds, args.version)))
            writeJson(path.join(dirs.titleData, `${key}.json`), record);
        const credits = fs.readFileSync(path.join(here, "CREDITS.md"), "utf8");
        fs.writeFileSync(path.join(out, "CREDITS.md"), credits.trimEnd() + "\n" + pictureCredits(lib, builtIds));
        await contactSheet(pictures.map((p) => path.join(work, "thumbs", `${p.id}.png`)), family,
            path.join(out, "ContactSheet.png"));

        const categories = lib.categories.filter((c) => c.pictures.some((p) => builtIds.has(p.id))).length;
        const portrait = pictures.filter((p) => p.height > p.width).length;
        console.log(`content: ${pictures.length} pictures (${portrait} portrait) in ${categories} categories, ` +
            `${lib.crossPromos.length} cross-promotion banners`);
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
}

main().catch((err) => {
    console.error(`content: ${err.message}`);
    process.exit(1);
});
