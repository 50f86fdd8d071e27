// Headless Chromium on the page's folder, for the tests that need a
// browser: GLYPHARY_PAGE_DIR (the page, build-web/page), CHROMIUM (default
// /usr/bin/chromium).
import assert from 'node:assert/strict';

import puppeteer from 'puppeteer-core';

import { serve } from '../../palmtop/web/serve.mjs';

// Resolves to { url, newPage(), close() }; each page has a browser context
// of its own, which keeps no other test's storage.
export async function startBrowser() {
  const pageDir = process.env.GLYPHARY_PAGE_DIR;
  assert.ok(pageDir, 'GLYPHARY_PAGE_DIR names the page');
  const server = await serve(pageDir);
  const asRoot = process.getuid?.() === 0;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: asRoot ? ['--no-sandbox'] : [],
  });
  return {
    url: server.url,
    async newPage() {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      page.on('close', () => context.close());
      return page;
    },
    async close() {
      await browser.close();
      server.close();
    },
  };
}
